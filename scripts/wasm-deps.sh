#!/usr/bin/env bash
# Usage: scripts/wasm-deps.sh PREFIX
#
# Builds GMP and MPFR from Debian 12's source packages as static WebAssembly
# libraries with Debian's emscripten, installed under PREFIX (lib/, include/,
# and share/licenses/ with their licence texts for the web edition). Does
# nothing when PREFIX already holds a build of the same sources by this same
# script. Only the libraries are built: no documentation, tests or tools.
set -euo pipefail

if [[ $# -ne 1 ]]; then
    echo "usage: $0 PREFIX" >&2
    exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
prefix=$(cd "$1" && pwd)
work=$prefix/work
jobs=${JOBS:-$(nproc)}
# Debian's emscripten runs its JavaScript tools with modules that only
# Debian's own module folder has.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# emscripten keeps its cache beside itself; a build that needs a library it
# does not ship must not write there.
export EM_CACHE=${EM_CACHE:-$root/build/emscripten-cache}
# A tree of links to the libraries it ships is enough: whatever it builds
# besides lands in the build folder.
if [[ ! -d "$EM_CACHE" ]]; then
    mkdir -p "$EM_CACHE"
    cp -as /usr/share/emscripten/cache/. "$EM_CACHE/"
    rm -f "$EM_CACHE/cache.lock"
fi

gmp=$(bash "$root/scripts/debian-source.sh" gmp "$work/gmp-source")
mpfr=$(bash "$root/scripts/debian-source.sh" mpfr4 "$work/mpfr-source")
# What the libraries are made of: the sources, the compiler and the options.
flags="-Oz"
gmp_options=(--host=none --disable-assembly --enable-static --disable-shared --disable-cxx)
mpfr_options=(--host=none --enable-static --disable-shared --disable-thread-safe)
wanted="$(cat "$gmp/.debian-source") / $(cat "$mpfr/.debian-source") / $(emcc --version | head -n 1) / $flags / ${gmp_options[*]} / ${mpfr_options[*]}"
if [[ -f "$prefix/.built" && "$(cat "$prefix/.built")" == "$wanted" ]]; then
    exit 0
fi
rm -f "$prefix/.built"
echo "Building GMP and MPFR for WebAssembly (a few minutes, once)"

# Debian's GMP source has no manual, though configure still makes its
# Makefile: a Makefile that does nothing stands in for it.
mkdir -p "$gmp/doc"
printf '%s:\n\t@:\n' 'all install install-strip check installcheck clean distclean mostlyclean maintainer-clean uninstall install-data install-exec dvi pdf ps info html tags ctags distdir' \
    >"$gmp/doc/Makefile.in"

log=$work/build.log
: >"$log"
run() {
    if ! "$@" >>"$log" 2>&1; then
        tail -n 40 "$log" >&2
        echo "wasm-deps.sh: failed: $*" >&2
        exit 1
    fi
}

rm -rf "$work/gmp-build" "$work/mpfr-build" "$prefix/lib" "$prefix/include"
mkdir -p "$work/gmp-build" "$work/mpfr-build"
(
    cd "$work/gmp-build"
    run emconfigure "$gmp/configure" "${gmp_options[@]}" --prefix="$prefix" CFLAGS="$flags"
    run emmake make -j"$jobs"
    run emmake make install-libLTLIBRARIES install-nodist_includeexecHEADERS
)
(
    cd "$work/mpfr-build"
    run emconfigure "$mpfr/configure" "${mpfr_options[@]}" --with-gmp="$prefix" --prefix="$prefix" \
        CFLAGS="$flags"
    run emmake make -j"$jobs" -C src libmpfr.la
    run emmake make -C src install-libLTLIBRARIES install-includeHEADERS
)
[[ -f "$prefix/lib/libgmp.a" && -f "$prefix/lib/libmpfr.a" && -f "$prefix/include/gmp.h" &&
    -f "$prefix/include/mpfr.h" ]] || { echo "wasm-deps.sh: libraries missing after the build" >&2; exit 1; }

# The licence texts the web edition ships beside the bundle, and the exact
# source versions they came from.
rm -rf "$prefix/share/licenses"
mkdir -p "$prefix/share/licenses/gmp" "$prefix/share/licenses/mpfr"
cp "$gmp/COPYING.LESSERv3" "$gmp/COPYINGv3" "$gmp/debian/copyright" "$prefix/share/licenses/gmp/"
cp "$mpfr/COPYING.LESSER" "$mpfr/COPYING" "$mpfr/debian/copyright" "$prefix/share/licenses/mpfr/"
{
    echo "gmp $(cut -d' ' -f2 "$gmp/.debian-source")"
    echo "mpfr4 $(cut -d' ' -f2 "$mpfr/.debian-source")"
} >"$prefix/share/licenses/versions"
echo "$wanted" >"$prefix/.built"
