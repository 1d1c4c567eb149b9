# The Windows edition, cross-built with MinGW-w64 (cmake/mingw-w64-x86_64.cmake)
# against what scripts/deps.sh windows built: the prefixes it wrote to
# TALLYVANE_WINDOWS_DEPS join the places searched for libraries, headers and
# packages, and pkg-config looks there alone.
if(NOT TALLYVANE_WINDOWS_DEPS OR NOT EXISTS "${TALLYVANE_WINDOWS_DEPS}")
    message(FATAL_ERROR "Windows builds need TALLYVANE_WINDOWS_DEPS, the file "
        "scripts/deps.sh windows writes; make windows sets it")
endif()
include(${TALLYVANE_WINDOWS_DEPS})
list(APPEND CMAKE_FIND_ROOT_PATH ${TALLYVANE_WINDOWS_PREFIXES})
set(pkg_config_dirs)
foreach(prefix IN LISTS TALLYVANE_WINDOWS_PREFIXES)
    list(APPEND pkg_config_dirs ${prefix}/lib/pkgconfig)
endforeach()
list(JOIN pkg_config_dirs ":" pkg_config_dirs)
set(ENV{PKG_CONFIG_LIBDIR} "${pkg_config_dirs}")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
# GMP and MPFR are static: whoever links MPFR links GMP after it.
set(PKG_CONFIG_ARGN --static)

# Every program and library loads at a random address, anywhere in the
# 64-bit space, with its data not executable: Debian 12's linker does so by
# default, but says it here so that no other linker's defaults decide
# (tests/pemitigations.sh reads it from the packages' headers).
add_link_options(LINKER:--dynamicbase LINKER:--high-entropy-va LINKER:--nxcompat)

# What Debian has for the build host only: GoogleTest as source, JSON for
# Modern C++ as headers, and no Qt SVG module (cmake/windows explains each).
set(GTest_DIR ${CMAKE_CURRENT_LIST_DIR}/windows CACHE PATH "" FORCE)
set(nlohmann_json_DIR ${CMAKE_CURRENT_LIST_DIR}/windows CACHE PATH "" FORCE)
set(Qt6Svg_DIR ${CMAKE_CURRENT_LIST_DIR}/windows CACHE PATH "" FORCE)

# The pictures: PNGs at one, two and three times the drawings' size, under
# the drawings' own resource names with the "@2x" and "@3x" that Qt looks
# for by itself, and the program's icon. The renderer runs on the build host.
set(TALLYVANE_WINDOWS_PICTURES_TOOL "" CACHE FILEPATH
    "windowspictures built for the build host (in a native build's generators/)")
if(NOT EXISTS "${TALLYVANE_WINDOWS_PICTURES_TOOL}")
    message(FATAL_ERROR "Windows builds need TALLYVANE_WINDOWS_PICTURES_TOOL; make windows sets it")
endif()
function(tallyvane_add_rendered_pictures target name)
    set(folder ${CMAKE_BINARY_DIR}/pictures)
    set(pngs)
    foreach(drawing IN LISTS ARGN)
        get_filename_component(stem ${drawing} NAME_WE)
        foreach(at "" "@2x" "@3x")
            set(png ${folder}/${stem}${at}.png)
            set_source_files_properties(${png} PROPERTIES
                GENERATED TRUE QT_RESOURCE_ALIAS ${stem}${at}.svg)
            list(APPEND pngs ${png})
        endforeach()
    endforeach()
    add_custom_command(OUTPUT ${pngs}
        COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${TALLYVANE_WINDOWS_PICTURES_TOOL}
                ${folder} ${ARGN}
        DEPENDS ${ARGN}
        COMMENT "Rendering the pictures")
    qt_add_resources(${target} ${name} PREFIX / BASE ${folder} FILES ${pngs})
endfunction()

# include(GoogleTest) finds cmake/windows/GoogleTest.cmake first.
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/windows)
# Qt under Wine takes its platform from the command line: Wine hands Windows
# programs no variable of the Unix environment whose name starts with QT_.
set(TALLYVANE_QT_TEST_ARGUMENTS -platform offscreen)

# The name the running program's mutexes have, by which the installer and the
# uninstaller see it running.
set(TALLYVANE_RUNNING_MUTEX "Tallyvane.Running")
