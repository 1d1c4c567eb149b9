# The WebAssembly build (the wasm preset, Debian's emscripten): GMP and MPFR
# come from scripts/wasm-deps.sh, built from Debian's source packages, under
# TALLYVANE_WASM_DEPS; programs run under Node.
set(TALLYVANE_WASM_DEPS "${PROJECT_SOURCE_DIR}/build/wasm-deps" CACHE PATH
    "Prefix of the WebAssembly GMP and MPFR (scripts/wasm-deps.sh)")
foreach(library gmp mpfr)
    if(NOT EXISTS "${TALLYVANE_WASM_DEPS}/lib/lib${library}.a")
        message(FATAL_ERROR "No WebAssembly ${library} under ${TALLYVANE_WASM_DEPS}: "
                            "run scripts/wasm-deps.sh ${TALLYVANE_WASM_DEPS} (make web does)")
    endif()
endforeach()
# Named as the native build's pkg-config target, so that the targets that
# link MPFR read the same in both builds.
add_library(PkgConfig::MPFR INTERFACE IMPORTED)
target_include_directories(PkgConfig::MPFR INTERFACE "${TALLYVANE_WASM_DEPS}/include")
target_link_libraries(PkgConfig::MPFR INTERFACE
    "${TALLYVANE_WASM_DEPS}/lib/libmpfr.a" "${TALLYVANE_WASM_DEPS}/lib/libgmp.a")

# Calculate catches its own failures; wasm exceptions are native to the
# engines and cost nothing until one is thrown.
add_compile_options(-fwasm-exceptions -mnontrapping-fptoint -mbulk-memory -msign-ext)
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1)

# Node 20's fetch cannot read the .wasm beside a program from a file path.
find_program(TALLYVANE_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${TALLYVANE_NODE};--no-experimental-fetch")
