#!/usr/bin/env bash
# Usage: scripts/deps.sh TARGET OUTFILE
#
# Builds the libraries a target links from Debian 12's source packages:
#   wasm     MPFR on GMP's mini-gmp (static), with Debian's emscripten;
#   windows  GMP and MPFR (static) and Qt's qtbase (shared), with MinGW-w64;
#   mini-gmp, mini-gmp32  the wasm one natively, with 64-bit and 32-bit
#            limbs, for tests/minigmp/check.sh.
# Every target shares one cache, ${XDG_CACHE_HOME:-~/.cache}/tallyvane/deps:
# sources/ holds each Debian source once, unpacked with its patches, and
# TARGET/NAME-VERSION-KEY each build, KEY a hash of everything that shapes
# it (the sources, the compiler, the recipe and its options), so a later run
# finds it and builds nothing. Each build's prefix keeps its source's
# licence texts in share/licences/, and in share/licences/source the source
# package and version it was built from.
#
# OUTFILE receives a CMake script: TALLYVANE_<NAME>_PREFIX for each build
# and TALLYVANE_<TARGET>_PREFIXES, all of them. JOBS sets the parallel jobs
# (default: all cores).
set -euo pipefail

if [[ $# -ne 2 || ! $1 =~ ^(wasm|windows|mini-gmp|mini-gmp32)$ || -z "$2" ]]; then
    echo "usage: $0 wasm|windows|mini-gmp|mini-gmp32 OUTFILE" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
target=$1
outfile=$2
jobs=${JOBS:-$(nproc)}
cache=${XDG_CACHE_HOME:-$HOME/.cache}/tallyvane/deps
mkdir -p "$cache/sources" "$cache/$target"

log() { printf 'deps %s: %s\n' "$target" "$*" >&2; }
key() { printf '%s\n' "$@" | sha256sum | cut -c1-16; }

# Builds of one target run one at a time; two targets may build at once.
exec {target_lock}>"$cache/$target/.lock"
flock "$target_lock"

# fetch PACKAGE: unpacks Debian 12's source package into the shared cache
# (once) and sets src_PACKAGE to its tree. The trees are only read by the
# builds, which all happen in folders of their own.
fetch() {
    local package=$1 tree=$cache/sources/$1
    (
        exec {lock}>"$cache/sources/.lock"
        flock "$lock"
        TALLYVANE_SOURCE_CACHE=$cache/sources/debian bash "$here/debian-source.sh" "$package" "$tree" >/dev/null
        if [[ $package == gmp && ! -f $tree/doc/Makefile.in ]]; then
            # Debian's GMP source leaves out the manual, which configure
            # still lists; a Makefile that does nothing stands in for it.
            mkdir -p "$tree/doc"
            printf '%s:\n\t@:\n' 'all install install-strip install-data install-exec check installcheck uninstall clean distclean mostlyclean maintainer-clean info dvi pdf html ps tags ctags distdir' \
                >"$tree/doc/Makefile.in"
        fi
    )
    printf -v "src_${package//[-.]/_}" '%s' "$tree"
}

# build NAME RECIPE SRC OPTIONS...: runs RECIPE SRC BUILD PREFIX OPTIONS...
# unless the cache has it, and sets prefix_NAME. What a build links comes in
# through its options, whose prefixes carry their keys. The licences of the
# source go with the result.
build() {
    local name=$1 recipe=$2 src=$3
    shift 3
    local version epoch
    version=$(cut -d' ' -f2 "$src/.debian-source")
    # What a build stamps with the time (a DLL's headers) takes its
    # source's date instead, so that two builds give the same bytes.
    epoch=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Timestamp)
    local id
    id=$(key "$(cat "$src/.debian-source")" "$compiler_id" "SOURCE_DATE_EPOCH=$epoch" \
        "$(declare -f "$recipe" autotools_recipe map_paths)" "$@")
    # Make cannot take a colon in a path, as in an epoch.
    local prefix=$cache/$target/$name-${version//:/_}-$id
    local work=$cache/$target/work/$name-$id
    if [[ -f $prefix/.complete ]]; then
        log "$name $version: cached in $prefix"
    else
        log "$name $version: building into $prefix (log: $work/build.log)"
        find "$cache/$target/work" -mindepth 1 -maxdepth 1 -name "$name-*" ! -name "$name-$id" \
            -exec rm -rf {} + 2>/dev/null || true
        rm -rf "$prefix" "$work"
        mkdir -p "$work"
        local started=$SECONDS
        SOURCE_DATE_EPOCH=$epoch "$recipe" "$src" "$work/build" "$prefix" "$@" >>"$work/build.log" 2>&1 ||
            { tail -40 "$work/build.log" >&2; log "$name failed; the whole log is $work/build.log"; exit 1; }
        mkdir -p "$prefix/share/licences"
        find "$src" -maxdepth 1 -type f -name 'COPYING*' -exec cp {} "$prefix/share/licences/" \;
        if [[ -d $src/LICENSES ]]; then
            cp "$src"/LICENSES/* "$prefix/share/licences/"
        fi
        cp "$src/debian/copyright" "$prefix/share/licences/copyright"
        cp "$src/.debian-source" "$prefix/share/licences/source"
        touch "$prefix/.complete"
        rm -rf "$work"
        log "$name $version: built in $((SECONDS - started)) s"
    fi
    printf -v "prefix_$name" '%s' "$prefix"
}

# The options every C build gets: the source and build folders named by
# what they hold rather than where this cache is, so that the cache's path
# never reaches a binary.
map_paths() { printf -- '-ffile-prefix-map=%s=%s -ffile-prefix-map=%s=build' "$1" "$(basename "$1")" "$2"; }

# autotools_recipe SRC BUILD PREFIX CFLAGS CONFIGURE-OPTIONS...
autotools_recipe() {
    local src=$1 build=$2 prefix=$3 cflags=$4
    shift 4
    mkdir -p "$build"
    (cd "$build" && $configure "$src/configure" --prefix="$prefix" --enable-static --disable-shared \
        CFLAGS="$cflags $(map_paths "$src" "$build")" "$@")
    $make -C "$build" -j "$jobs"
}

gmp_recipe() {
    autotools_recipe "$@"
    $make -C "$2" install
}

mpfr_recipe() {
    autotools_recipe "$@"
    $make -C "$2" install
    # MPFR's headers include GMP's, which live in a prefix of their own.
    sed -i 's/^Libs:/Requires: gmp\nLibs:/' "$3/lib/pkgconfig/mpfr.pc"
}

# GMP's small C implementation, as its source: MPFR compiles it in.
mini_gmp_recipe() {
    local src=$1 prefix=$3
    mkdir -p "$prefix/mini-gmp"
    cp "$src/mini-gmp/mini-gmp.c" "$src/mini-gmp/mini-gmp.h" "$prefix/mini-gmp/"
}

# mpfr_mini_gmp_recipe SRC BUILD PREFIX CFLAGS MINI-GMP LIMB-TYPE OPTIONS...:
# MPFR with mini-gmp in place of the GMP library. Whoever includes mpfr.h
# gets a wrapper that tells the real one (in include/mpfr/) so, and declares
# mini-gmp's limbs as the library was built with them. The native builds
# exist to be checked, and run MPFR's own tests.
mpfr_mini_gmp_recipe() {
    local src=$1 build=$2 prefix=$3 cflags=$4 mini=$5 limb=$6
    shift 6
    autotools_recipe "$src" "$build" "$prefix" "$cflags -DMINI_GMP_LIMB_TYPE=$limb" \
        --with-mini-gmp="$mini" "$@"
    mkdir -p "$prefix/lib" "$prefix/include/mpfr"
    if [[ $target == mini-gmp* ]]; then
        $make -C "$build" -j "$jobs" check
        cp "$build/tests/test-suite.log" "$prefix/mpfr-check.log"
    fi
    cp "$build/src/.libs/libmpfr.a" "$prefix/lib/"
    cp "$src/src/mpfr.h" "$prefix/include/mpfr/mpfr.h"
    cp "$mini/mini-gmp.h" "$prefix/include/"
    # mini-gmp has no random states; MPFR's declarations name them as it
    # does itself.
    printf '%s\n' '#pragma once' '// This MPFR is built on mini-gmp, which its header must know of.' \
        "#define MINI_GMP_LIMB_TYPE $limb" '#define MPFR_USE_MINI_GMP 1' '#include "mini-gmp.h"' \
        'typedef long int __gmp_randstate_struct;' 'typedef __gmp_randstate_struct gmp_randstate_t[1];' \
        '#include "mpfr/mpfr.h"' >"$prefix/include/mpfr.h"
}

qtbase_recipe() {
    local src=$1 build=$2 prefix=$3
    shift 3
    local flags
    flags=$(map_paths "$src" "$build")
    mkdir -p "$build"
    # Configured for a fixed prefix, so that the cache's path is not the one
    # Qt keeps in its libraries (it finds itself from where its DLLs are),
    # and installed into the cache from there.
    (cd "$build" && "$src/configure" -prefix "$qt_prefix" "$@" -- \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
    # configure reports a bad option and still exits with 0.
    [[ -f $build/CMakeCache.txt ]]
    cmake --build "$build" --parallel "$jobs"
    DESTDIR=$build/staging cmake --install "$build"
    mv "$build/staging$qt_prefix" "$prefix"
}

case "$target" in
wasm)
    # Debian's emscripten runs its JavaScript tools with modules that only
    # Debian's own module folder has.
    export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
    # emscripten keeps its cache beside itself; a build that needs a library
    # it does not ship must not write there, and a tree of links to the ones
    # it ships is enough.
    export EM_CACHE=${EM_CACHE:-$root/build/emscripten-cache}
    if [[ ! -d $EM_CACHE ]]; then
        mkdir -p "$EM_CACHE"
        cp -as /usr/share/emscripten/cache/. "$EM_CACHE/"
        rm -f "$EM_CACHE/cache.lock"
    fi
    configure=emconfigure
    make="emmake make"
    compiler_id=$(emcc --version | head -n 1)
    fetch gmp
    fetch mpfr4
    build gmp mini_gmp_recipe "$src_gmp"
    # Small over fast: MPFR runs only for the rare powers the quick path
    # cannot round, and the calculator itself is built for speed.
    build mpfr mpfr_mini_gmp_recipe "$src_mpfr4" \
        "-Oz -flto -DNDEBUG -DMPFR_GENERIC_ABI" "$prefix_gmp/mini-gmp" long \
        --host=none --disable-thread-safe
    names=(gmp mpfr)
    ;;
# What the wasm build links, natively, with the 64-bit limbs of a long and
# with 32-bit ones as in WebAssembly, each built only once MPFR's own tests
# pass on it; tests/minigmp/check.sh holds them against the full GMP.
mini-gmp | mini-gmp32)
    configure=
    make="make"
    compiler_id=$(cc --version | head -n 1)
    fetch gmp
    fetch mpfr4
    build gmp mini_gmp_recipe "$src_gmp"
    limb=long
    [[ $target == mini-gmp32 ]] && limb=int
    build mpfr mpfr_mini_gmp_recipe "$src_mpfr4" "-O2" "$prefix_gmp/mini-gmp" $limb \
        --disable-thread-safe
    names=(gmp mpfr)
    ;;
windows)
    toolchain=$root/cmake/mingw-w64-x86_64.cmake
    triplet=x86_64-w64-mingw32
    cc=$triplet-gcc-posix
    configure=
    make="make"
    qt_prefix=/tallyvane/qtbase
    compiler_id="$($triplet-g++-posix --version | head -n 1) $($cc -dumpmachine) $(sha256sum "$toolchain" | cut -c1-16) $qt_prefix"
    fetch gmp
    fetch mpfr4
    fetch qt6-base
    build gmp gmp_recipe "$src_gmp" -O2 --host=$triplet CC=$cc
    build mpfr mpfr_recipe "$src_mpfr4" -O2 --host=$triplet CC=$cc --with-gmp="$prefix_gmp"
    # What the windows use: Core, Gui, Widgets and Test, the Windows platform
    # and its style, and the offscreen platform for the tests, which draws
    # text with FreeType. Direct2D stays in: Qt's DirectWrite engine for the
    # system's faces needs it, and Qt uses that engine at every scale above
    # 100 %; without it, its GDI engine at 125 or 150 % draws glyphs with
    # strokes missing ("10" as "1ɔ").
    build qtbase qtbase_recipe "$src_qt6_base" \
        -release -shared -xplatform win32-g++ -qt-host-path /usr \
        -nomake tests -nomake examples \
        -no-opengl -no-dbus -no-feature-sql -no-feature-network -no-feature-printsupport \
        -no-feature-tabletevent -no-feature-concurrent -no-feature-xml -no-feature-vulkan \
        -no-feature-androiddeployqt -no-feature-pdf -no-feature-directwrite3 \
        -no-feature-textodfwriter -no-feature-textmarkdownreader -no-feature-textmarkdownwriter \
        -no-icu -no-zstd -qt-freetype -no-fontconfig -no-libjpeg -no-gif \
        -qt-zlib -qt-libpng
    names=(gmp mpfr qtbase)
    ;;
esac

prefixes=()
for name in "${names[@]}"; do
    prefix=prefix_$name
    prefixes+=("${!prefix}")
done
mkdir -p "$(dirname "$outfile")"
{
    for i in "${!names[@]}"; do
        printf 'set(TALLYVANE_%s_PREFIX "%s")\n' "${names[i]^^}" "${prefixes[i]}"
    done
    printf 'set(TALLYVANE_%s_PREFIXES "%s")\n' "$(tr a-z- A-Z_ <<<"$target")" "$(IFS=';'; echo "${prefixes[*]}")"
} >"$outfile.new"
# Left as it was when nothing changed, so that what includes it is not
# configured again.
if cmp -s "$outfile.new" "$outfile"; then
    rm "$outfile.new"
else
    mv "$outfile.new" "$outfile"
fi
