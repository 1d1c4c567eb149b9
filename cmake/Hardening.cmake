# What a careful distribution build adds against memory-safety exploits, for
# every target of a build that asks for it (the release preset, so the
# packages and everything `make package` compiles on the way, generators
# included): position-independent executables, fortified C library calls,
# stack protectors, probes on every stack page a large frame spans,
# indirect-branch and return checks (x86), and relocations made read-only
# once bound at start. Options of the top directory, so that no target can
# miss them; tests/hardeningcheck.sh holds every compile line to them.
option(TALLYVANE_HARDENING "Build with the hardening flags of a distribution build" OFF)
if(NOT TALLYVANE_HARDENING)
    return()
endif()
if(WIN32 OR EMSCRIPTEN OR NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    message(FATAL_ERROR "TALLYVANE_HARDENING is for GCC and Clang on Linux")
endif()

include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
# Qt's libraries bind their own symbols, so the code that calls them must be
# position-independent as a library's is (-fPIC, which Qt's targets add to
# their users' compile lines), not as an executable's: PIE code takes the
# address of Qt's functions and data as the executable's own, and the
# program crashes in QApplication's constructor. With link-time optimisation
# the code is generated at the link, so the link line must say -fPIC too; an
# executable of PIC code linked with -pie is still position-independent.
set(CMAKE_CXX_LINK_OPTIONS_PIE -fPIC -pie)

# The fortified functions need the optimiser's object sizes, so not in a
# debug build; a level the compiler would pick by itself is replaced.
set(code_options -fstack-protector-strong -fstack-clash-protection)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i.86)$")
    list(APPEND code_options -fcf-protection)
endif()
add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>" ${code_options})
# With link-time optimisation the code is generated at the link: it gets the
# code options too rather than trusting them to be carried over.
add_link_options(${code_options} LINKER:-z,relro,-z,now)
