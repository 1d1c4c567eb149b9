# Cross-builds for 64-bit Windows with Debian's MinGW-w64. The posix thread
# model is the one with std::mutex and std::thread; the plain compiler names
# follow the alternatives system, which may point at the win32 model, so the
# -posix ones are named.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TALLYVANE_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TALLYVANE_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TALLYVANE_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TALLYVANE_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${TALLYVANE_MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${TALLYVANE_MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "")

# Libraries and headers come from the MinGW sysroot and the prefixes the
# dependency script fills (CMAKE_PREFIX_PATH); programs from the build host.
set(CMAKE_FIND_ROOT_PATH /usr/${TALLYVANE_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR wine CACHE STRING "")
