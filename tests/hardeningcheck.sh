#!/usr/bin/env bash
# Holds every compile and link line of a release build to the hardening
# flags (cmake/Hardening.cmake), as the build itself has them: the lines
# ninja would run, so nothing needs compiling.
#   hardeningcheck.sh BUILD_DIR            a configured build (make package)
#   hardeningcheck.sh BUILD_DIR SOURCE_DIR configures the release preset of
#                                          SOURCE_DIR in BUILD_DIR first
set -euo pipefail
build=$1
if [ $# -ge 2 ]; then
    cmake -S "$2" --preset release -B "$build" >/dev/null
fi
compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
processor=$(sed -n 's/^CMAKE_HOST_SYSTEM_PROCESSOR:[A-Z]*=//p' "$build/CMakeCache.txt")
[ -n "$processor" ] || processor=$(uname -m)

# For each line, the last word of each kind of flag decides, as it does for
# the compiler: a later -fno-... or -U... would undo an earlier one.
ninja -C "$build" -t commands | awk -v compiler="$compiler" -v x86="$([[ $processor =~ ^(x86_64|i.86)$ ]] && echo 1)" '
function last(pattern,   i, found) {
    found = ""
    for (i = 1; i <= NF; i++) {
        if ($i ~ pattern) found = $i
    }
    return found
}
function need(ok, what) {
    if (!ok) {
        printf "hardening: %s missing from: %s\n", what, $0
        bad++
    }
}
{
    # The compiler, named by its whole path: a compile line (-c) or a link.
    start = index($0, compiler " ")
    if (start == 0) next
    $0 = substr($0, start)
    compile = / -c /
    link = !compile && / -o /
    if (!compile && !link) next
    if (compile) {
        compiles++
        need(last("^-[DU]_FORTIFY_SOURCE") ~ /^-D_FORTIFY_SOURCE=[23]$/, "-D_FORTIFY_SOURCE=2")
        need(last("^-f(no-)?(pie|PIE|pic|PIC)$") ~ /^-f(pie|PIE|pic|PIC)$/, "-fPIE or -fPIC")
    } else {
        links++
        need(/ -Wl,[^ ]*-z,relro/, "-Wl,-z,relro")
        need(/ -Wl,[^ ]*-z,now/, "-Wl,-z,now")
        need(/ -shared / || / -pie /, "-pie")
        # Code for Qt generated at the link as an executable'"'"'s (-fPIE) takes
        # Qt'"'"'s own addresses for copies of its own and crashes at start.
        if (/libQt6/) need(last("^-f(no-)?(pie|PIE|pic|PIC)$") == "-fPIC", "-fPIC on a link with Qt")
    }
    need(last("^-f(no-)?stack-protector") ~ /^-fstack-protector-(strong|all)$/, "-fstack-protector-strong")
    need(last("^-f(no-)?stack-clash-protection$") == "-fstack-clash-protection", "-fstack-clash-protection")
    if (x86) {
        need(last("^-f(no-)?cf-protection") ~ /^-fcf-protection(=full)?$/, "-fcf-protection")
    }
}
END {
    if (compiles == 0 || links == 0) {
        print "hardening: no compile or link lines found"
        exit 1
    }
    if (bad) exit 1
    printf "hardening: %d compile and %d link lines hardened\n", compiles, links
}'
