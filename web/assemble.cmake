# Writes the web edition's static site into OUTPUT: the pages with the
# build's addresses, the module, the pictures, the home screen icons drawn
# by RENDERICON, the licences, and a service worker whose cache is named
# after the content, so that a new build replaces what browsers keep
# offline. What the calculator needs is named after its content too, the
# styles and the worker lose their comments, and every file that
# compresses has a gzip copy beside it made by ZOPFLI.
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

foreach(file app.js module.js critical.css style.css)
    file(COPY ${CMAKE_CURRENT_LIST_DIR}/site/${file} DESTINATION ${OUTPUT})
endforeach()
# What only the plan and the characters need, fetched when first used.
file(COPY ${CMAKE_CURRENT_LIST_DIR}/site/later DESTINATION ${OUTPUT})
execute_process(
    COMMAND ${NODE} ${CMAKE_CURRENT_LIST_DIR}/compacttext.mjs ${OUTPUT}/critical.css ${OUTPUT}/style.css
    COMMAND_ERROR_IS_FATAL ANY)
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

# What the calculator needs offline: its script, styles, module and
# pictures, its icon among them. The home screen icons are for installing,
# which needs the network anyway, and the licences and sources are fetched
# when they are opened. The card's own rules are in the page already.
file(GLOB kept RELATIVE ${OUTPUT} ${OUTPUT}/pictures/* ${OUTPUT}/*.js ${OUTPUT}/*.css ${OUTPUT}/*.wasm
    ${OUTPUT}/later/*)
list(REMOVE_ITEM kept critical.css)

# Each of them is renamed after its content (app.3f2a9c1e.js), so that any
# cached copy under that name is the right one: a browser may keep it for
# good, and a new build's worker takes it from the HTTP cache without
# asking. Only the page, its worker and its manifest keep their addresses.
# A file names others by their paths from the site's root, quoted or in a
# url(); those it names are renamed first, and it is rewritten before it is
# hashed itself: the pictures and the module's binary, then the styles,
# then the scripts (the module's names its binary), those fetched later
# before the page's, which name them. The check below fails the build on a
# name this order missed.
set(renamed "")
function(refer_to_renamed file)
    file(READ ${OUTPUT}/${file} text)
    foreach(old IN LISTS renamed)
        set(new ${RENAMED_${old}})
        foreach(around "\"|\"" "'|'" "url(|)")
            string(REPLACE "|" ";" around "${around}")
            list(GET around 0 open)
            list(GET around 1 close)
            string(REPLACE "${open}${old}${close}" "${open}${new}${close}" text "${text}")
        endforeach()
    endforeach()
    file(WRITE ${OUTPUT}/${file} "${text}")
endfunction()
set(order "")
foreach(pattern "\\.(svg|wasm)$" "\\.css$" "^later/.*\\.js$" "\\.js$")
    foreach(file IN LISTS kept)
        if(file MATCHES "${pattern}" AND NOT file IN_LIST order)
            list(APPEND order ${file})
        endif()
    endforeach()
endforeach()
set(FILES "")
foreach(file IN LISTS order)
    if(NOT file MATCHES "\\.wasm$")
        refer_to_renamed(${file})
    endif()
    # The page's own scripts without their comments and with short local
    # names: every byte of them is on a first visit. Those fetched later
    # are modules, which this compiler would rewrite, and stay as written.
    if(file MATCHES "^[^/]+\\.js$" AND NOT file MATCHES "^tallyvane\\.js$")
        execute_process(
            COMMAND ${CLOSURE} --compilation_level SIMPLE --language_in ECMASCRIPT_NEXT
                --language_out NO_TRANSPILE --js ${OUTPUT}/${file} --js_output_file ${WORK_DIR}/minified.js
            COMMAND_ERROR_IS_FATAL ANY)
        file(RENAME ${WORK_DIR}/minified.js ${OUTPUT}/${file})
    endif()
    file(SHA256 ${OUTPUT}/${file} hash)
    string(SUBSTRING "${hash}" 0 8 hash)
    string(REGEX REPLACE "\\.([^./]+)$" ".${hash}.\\1" name "${file}")
    file(RENAME ${OUTPUT}/${file} ${OUTPUT}/${name})
    set(RENAMED_${file} ${name})
    list(APPEND renamed ${file})
    list(APPEND FILES ${name})
endforeach()

# The start-up card's own rules go into the page, allowed by their hash.
refer_to_renamed(critical.css)
file(READ ${OUTPUT}/critical.css CRITICAL_CSS)
execute_process(
    COMMAND ${NODE} -e "process.stdout.write(require('crypto').createHash('sha256').update(require('fs').readFileSync(process.argv[1])).digest('base64'))"
        ${OUTPUT}/critical.css
    OUTPUT_VARIABLE CRITICAL_HASH COMMAND_ERROR_IS_FATAL ANY)
foreach(page index.html licenses.html manifest.webmanifest)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/site/${page} ${OUTPUT}/${page} @ONLY)
    refer_to_renamed(${page})
endforeach()

# A file that still names one by its old name would miss it on any host.
file(GLOB_RECURSE texts RELATIVE ${OUTPUT} ${OUTPUT}/*.html ${OUTPUT}/*.css ${OUTPUT}/*.js ${OUTPUT}/*.svg
    ${OUTPUT}/*.webmanifest)
foreach(file IN LISTS texts)
    file(READ ${OUTPUT}/${file} text)
    foreach(old IN LISTS renamed)
        string(REPLACE "." "\\." pattern "${old}")
        if(text MATCHES "[\"'(/]${pattern}[\"')?#]")
            message(FATAL_ERROR "${file} still names ${old}, which is now ${RENAMED_${old}}")
        endif()
    endforeach()
endforeach()

# The worker's cache is named after the page, the manifest and the renamed
# files, whose names already carry their content, which it checks before
# it installs.
# The worker holds the other two to their SHA-256 sums, written into it.
list(SORT FILES)
file(SHA256 ${OUTPUT}/index.html page_sum)
file(SHA256 ${OUTPUT}/manifest.webmanifest manifest_sum)
set(SUMS "  './': '${page_sum}',\n  './manifest.webmanifest': '${manifest_sum}',\n")
set(hashes "${page_sum} index.html\n${manifest_sum} manifest.webmanifest\n${FILES}")
string(SHA256 CACHE_NAME "${hashes}")
string(SUBSTRING "${CACHE_NAME}" 0 16 CACHE_NAME)
# The worker keeps the later files too, but only once the page it serves
# has started: a first visit fetches no more than the calculator needs.
set(listed "${FILES}")
set(FILES "")
set(LATER "")
foreach(file IN LISTS listed)
    if(file MATCHES "^later/")
        string(APPEND LATER "  './${file}',\n")
    else()
        string(APPEND FILES "  './${file}',\n")
    endif()
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/site/sw.js ${OUTPUT}/sw.js @ONLY)
execute_process(COMMAND ${NODE} ${CMAKE_CURRENT_LIST_DIR}/compacttext.mjs ${OUTPUT}/sw.js COMMAND_ERROR_IS_FATAL ANY)

# A gzip copy of every file that compresses, for hosts that send one as it
# is (and web/serve.mjs): Zopfli's are about 5 % smaller than a server's
# own at its best level, and decompress the same.
file(GLOB_RECURSE compressed ${OUTPUT}/*)
list(FILTER compressed EXCLUDE REGEX "\\.png$")
execute_process(COMMAND ${ZOPFLI} ${compressed} COMMAND_ERROR_IS_FATAL ANY)
