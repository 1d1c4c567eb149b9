# Writes the web edition's static site into OUTPUT: the pages with the
# build's addresses, the module, the pictures, the home screen icons drawn
# by RENDERICON, the licences, and a service worker whose cache is named
# after the content, so that a new build replaces what browsers keep
# offline.
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${OUTPUT})
file(MAKE_DIRECTORY ${OUTPUT}/pictures ${OUTPUT}/icons ${OUTPUT}/licenses)

function(html_escape out text)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    string(REPLACE "\"" "&quot;" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The credits' character pages, as the About window builds them.
foreach(name "Brukan Ashmantle" Quorrel Tamblin Sevira)
    string(REPLACE " " "+" query "${name}")
    string(REPLACE " " "_" key "${name}")
    html_escape(PAGE_${key} "${GAME_SITE}community/?subtopic=character&name=${query}")
endforeach()
html_escape(DOWNLOAD_HTML "${DOWNLOAD_ADDRESS}")
html_escape(TITLE_HTML "${TITLE}")
# The exact Debian source versions the libraries were built from.
foreach(library GMP MPFR)
    file(STRINGS ${${library}_PREFIX}/share/licences/source source)
    string(REPLACE " " ";" source "${source}")
    list(GET source 1 version)
    html_escape(${library}_VERSION "${version}")
endforeach()

# The start-up card's own rules go into the page, allowed by their hash.
file(READ ${CMAKE_CURRENT_LIST_DIR}/site/critical.css CRITICAL_CSS)
execute_process(
    COMMAND ${NODE} -e "process.stdout.write(require('crypto').createHash('sha256').update(require('fs').readFileSync(process.argv[1])).digest('base64'))"
        ${CMAKE_CURRENT_LIST_DIR}/site/critical.css
    OUTPUT_VARIABLE CRITICAL_HASH COMMAND_ERROR_IS_FATAL ANY)

foreach(page index.html licenses.html manifest.webmanifest)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/site/${page} ${OUTPUT}/${page} @ONLY)
endforeach()
foreach(file app.js module.js critical.css style.css)
    file(COPY ${CMAKE_CURRENT_LIST_DIR}/site/${file} DESTINATION ${OUTPUT})
endforeach()
file(COPY ${MODULE_DIR}/tallyvane.js ${MODULE_DIR}/tallyvane.wasm DESTINATION ${OUTPUT})
# The pictures with their paths in relative commands, which compress better.
foreach(picture splash tallyvane magic-level fist-fighting sword-club-axe shielding
                distance-fighting)
    execute_process(
        COMMAND ${NODE} ${CMAKE_CURRENT_LIST_DIR}/compactsvg.mjs ${SOURCE_DIR}/resources/${picture}.svg
            ${OUTPUT}/pictures/${picture}.svg
        COMMAND_ERROR_IS_FATAL ANY)
endforeach()
file(COPY ${CMAKE_CURRENT_LIST_DIR}/site/warning.svg DESTINATION ${OUTPUT}/pictures)

# Home screen icons from the program's icon: as drawn, and on a plate of its
# own with the drawing inside the middle 80 %, which a launcher may cut to
# any shape (and iOS, which fills what is transparent with black).
file(READ ${SOURCE_DIR}/resources/tallyvane.svg icon)
string(REGEX REPLACE "^.*<svg[^>]*>" "" icon "${icon}")
string(REGEX REPLACE "</svg>.*$" "" icon "${icon}")
file(WRITE ${WORK_DIR}/tallyvane-plate.svg
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\" viewBox=\"0 0 48 48\">"
    "<rect width=\"48\" height=\"48\" fill=\"#eef3fb\"/>"
    "<g transform=\"translate(7.2 7.2) scale(0.7)\">${icon}</g></svg>\n")
execute_process(
    COMMAND ${RENDERICON} ${SOURCE_DIR}/resources/tallyvane.svg
        192 ${OUTPUT}/icons/tallyvane-192.png 512 ${OUTPUT}/icons/tallyvane-512.png
    COMMAND_ERROR_IS_FATAL ANY)
execute_process(
    COMMAND ${RENDERICON} ${WORK_DIR}/tallyvane-plate.svg
        512 ${OUTPUT}/icons/tallyvane-maskable-512.png 180 ${OUTPUT}/icons/apple-touch-icon.png
    COMMAND_ERROR_IS_FATAL ANY)
# In a palette of their own they are under half the size, with no
# difference to see at a launcher's sizes.
file(GLOB icons ${OUTPUT}/icons/*.png)
execute_process(
    COMMAND ${PNGQUANT} --strip --speed 1 --quality 80-100 --force --ext .png ${icons}
    COMMAND_ERROR_IS_FATAL ANY)

# Tallyvane's own licence; GMP's and MPFR's texts and copyright notices, and
# the scripts this build made them with.
configure_file(${SOURCE_DIR}/LICENSE ${OUTPUT}/licenses/tallyvane-LICENSE.txt COPYONLY)
# The texts of the licences the page is under, not every one a source
# ships (GMP's GPL version 2 alternative).
set(gmp_texts COPYING.LESSERv3 COPYINGv3 copyright)
set(mpfr_texts COPYING.LESSER COPYING copyright)
foreach(library gmp mpfr)
    string(TOUPPER ${library} prefix)
    foreach(name IN LISTS ${library}_texts)
        configure_file(${${prefix}_PREFIX}/share/licences/${name} ${OUTPUT}/licenses/${library}-${name}.txt
            COPYONLY)
    endforeach()
endforeach()
foreach(script deps debian-source)
    configure_file(${SOURCE_DIR}/scripts/${script}.sh ${OUTPUT}/licenses/${script}.sh.txt COPYONLY)
endforeach()

# What the calculator needs offline, in a fixed order: the page (cached as
# ./), its script, styles, module and pictures, its icon among them. The
# home screen icons are for installing, which needs the network anyway, and
# the licences and sources are fetched when they are opened.
file(GLOB files RELATIVE ${OUTPUT} ${OUTPUT}/pictures/* ${OUTPUT}/*.js ${OUTPUT}/*.css
    ${OUTPUT}/*.wasm)
# The card's own rules are in the page already.
list(REMOVE_ITEM files critical.css)
list(APPEND files manifest.webmanifest)
list(SORT files)
file(SHA256 ${OUTPUT}/index.html hash)
set(hashes "${hash} index.html\n")
set(FILES "")
foreach(file IN LISTS files)
    file(SHA256 ${OUTPUT}/${file} hash)
    string(APPEND hashes "${hash} ${file}\n")
    string(APPEND FILES "  './${file}',\n")
endforeach()
string(SHA256 CACHE_NAME "${hashes}")
string(SUBSTRING "${CACHE_NAME}" 0 16 CACHE_NAME)
configure_file(${CMAKE_CURRENT_LIST_DIR}/site/sw.js ${OUTPUT}/sw.js @ONLY)
