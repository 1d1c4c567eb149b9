# The WebAssembly build (the wasm preset, Debian's emscripten): MPFR on
# mini-gmp, built from Debian's source packages by scripts/deps.sh, which
# names its prefixes in TALLYVANE_WASM_DEPS; programs run under Node.
set(TALLYVANE_WASM_DEPS "${PROJECT_SOURCE_DIR}/build/wasm-deps.cmake" CACHE FILEPATH
    "What scripts/deps.sh wasm wrote: the prefixes of the WebAssembly MPFR and mini-gmp")
if(NOT EXISTS "${TALLYVANE_WASM_DEPS}")
    message(FATAL_ERROR "No ${TALLYVANE_WASM_DEPS}: run scripts/deps.sh wasm ${TALLYVANE_WASM_DEPS} "
                        "(make web does)")
endif()
include(${TALLYVANE_WASM_DEPS})
# Named as the native build's pkg-config target, so that the targets that
# link MPFR read the same in both builds. mini-gmp is inside libmpfr.a.
add_library(PkgConfig::MPFR INTERFACE IMPORTED)
target_include_directories(PkgConfig::MPFR INTERFACE "${TALLYVANE_MPFR_PREFIX}/include")
target_link_libraries(PkgConfig::MPFR INTERFACE "${TALLYVANE_MPFR_PREFIX}/lib/libmpfr.a")

# Calculate catches its own failures; wasm exceptions are native to the
# engines and cost nothing until one is thrown.
add_compile_options(-fwasm-exceptions -mnontrapping-fptoint -mbulk-memory -msign-ext)
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1)
# Optimised across the calculator and MPFR at the link, which the libraries
# were built for.
add_compile_options(-flto)
add_link_options(-flto)

# Node 20's fetch cannot read the .wasm beside a program from a file path.
find_program(TALLYVANE_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${TALLYVANE_NODE};--no-experimental-fetch")
