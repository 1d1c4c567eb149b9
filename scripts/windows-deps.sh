#!/usr/bin/env bash
# Builds what the Windows edition links, GMP and MPFR (static) and Qt's
# qtbase (shared), for x86_64-w64-mingw32 from Debian's source packages.
# Each lands in a cache outside the work tree, in a folder named after its
# source version and a hash of everything that shapes the result (options,
# compiler, the toolchain file, what it was built against), so a later run
# finds it and builds nothing.
#
# Usage: windows-deps.sh OUTFILE
# OUTFILE receives a CMake script setting TALLYVANE_WINDOWS_PREFIXES, the
# prefixes to cross-build against, and one TALLYVANE_<NAME>_PREFIX each. JOBS sets the parallel jobs (default: all
# cores).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
outfile=$1
jobs=${JOBS:-$(nproc)}
cache=${XDG_CACHE_HOME:-$HOME/.cache}/tallyvane/windows
toolchain=$root/cmake/mingw-w64-x86_64.cmake
triplet=x86_64-w64-mingw32
cc=$triplet-gcc-posix
cxx=$triplet-g++-posix
mkdir -p "$cache"

log() { printf 'windows-deps: %s\n' "$*" >&2; }

# Debian 12's source package $1, unpacked with its patches into $2; kept
# there, so a later run unpacks nothing.
fetch_source() {
    TALLYVANE_SOURCE_CACHE=$cache/debian-sources bash "$here/debian-source.sh" "$1" "$2" >/dev/null
}

# Prints the source version of an unpacked Debian source tree.
source_version() { dpkg-parsechangelog -l "$1/debian/changelog" -S Version; }

key() { printf '%s\n' "$@" | sha256sum | cut -c1-16; }

compiler_id=$($cxx --version | head -1; $cc -dumpmachine)
toolchain_id=$(sha256sum "$toolchain" | cut -c1-16)

# build NAME PACKAGE RECIPE OPTIONS...: builds with RECIPE SRC BUILD PREFIX
# OPTIONS... unless the cache has it; sets the variable prefix_NAME. What a
# build links comes in through its options, whose prefixes carry their keys.
# A build that stopped half way goes on from where it was in the next run.
build() {
    local name=$1 package=$2 recipe=$3
    shift 3
    local src=$cache/sources/$package
    fetch_source "$package" "$src"
    local version
    version=$(source_version "$src")
    local id
    id=$(key "$version" "$compiler_id" "$toolchain_id" "$(declare -f "$recipe")" "$@")
    # Make cannot take a colon in a path, as in an epoch.
    local prefix=$cache/$name-${version//:/_}-$id
    local work=$cache/work/$name-$id
    if [[ -f $prefix/.complete ]]; then
        log "$name $version: cached in $prefix"
    else
        log "$name $version: building into $prefix (log: $work/build.log)"
        find "$cache/work" -mindepth 1 -maxdepth 1 -name "$name-*" ! -name "$name-$id" \
            -exec rm -rf {} + 2>/dev/null || true
        rm -rf "$prefix"
        mkdir -p "$work"
        local started=$SECONDS
        "$recipe" "$src" "$work/build" "$prefix" "$@" >>"$work/build.log" 2>&1 ||
            { tail -40 "$work/build.log" >&2; log "$name failed; the whole log is $work/build.log"; exit 1; }
        touch "$prefix/.complete"
        rm -rf "$work"
        log "$name $version: built in $((SECONDS - started)) s"
    fi
    # The licences travel with what is built from the source.
    if [[ ! -d $prefix/share/licences ]]; then
        mkdir -p "$prefix/share/licences.new"
        find "$src" "$src/LICENSES" -maxdepth 1 -type f \( -name 'COPYING*' -o -path '*/LICENSES/*' \) \
            -exec cp {} "$prefix/share/licences.new/" \; 2>/dev/null || true
        cp "$src/debian/copyright" "$prefix/share/licences.new/"
        mv "$prefix/share/licences.new" "$prefix/share/licences"
    fi
    printf -v "prefix_$name" '%s' "$prefix"
}

autotools_recipe() {
    local src=$1 build=$2 prefix=$3
    shift 3
    mkdir -p "$build"
    (cd "$build" && "$src/configure" --host=$triplet --prefix="$prefix" \
        --enable-static --disable-shared CC=$cc CFLAGS="-O2" "$@")
    make -C "$build" -j "$jobs"
    make -C "$build" install
}

gmp_recipe() {
    # Debian's GMP source leaves out the manual, which configure still
    # lists; a Makefile that does nothing stands in for it.
    local src=$1
    mkdir -p "$src/doc"
    printf 'all install install-strip check installcheck uninstall clean distclean mostlyclean maintainer-clean info dvi pdf html ps:\n\t@:\n' \
        >"$src/doc/Makefile.in"
    autotools_recipe "$@"
}

mpfr_recipe() {
    autotools_recipe "$@"
    # MPFR's headers include GMP's, which live in a prefix of their own here.
    sed -i 's/^Libs:/Requires: gmp\nLibs:/' "$3/lib/pkgconfig/mpfr.pc"
}

qtbase_recipe() {
    local src=$1 build=$2 prefix=$3
    shift 3
    mkdir -p "$build"
    (cd "$build" && "$src/configure" -prefix "$prefix" "$@" -- \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
    # configure reports a bad option and still exits with 0.
    [[ -f $build/CMakeCache.txt ]]
    cmake --build "$build" --parallel "$jobs"
    cmake --install "$build"
}

build gmp gmp gmp_recipe
build mpfr mpfr4 mpfr_recipe --with-gmp="$prefix_gmp"
# What the windows use: Core, Gui, Widgets and Test, the Windows platform
# and its style, and the offscreen platform for the tests, which draws text
# with FreeType.
build qtbase qt6-base qtbase_recipe \
    -release -shared -xplatform win32-g++ -qt-host-path /usr \
    -nomake tests -nomake examples \
    -no-opengl -no-dbus -no-feature-sql -no-feature-network -no-feature-printsupport \
    -no-feature-tabletevent -no-feature-concurrent -no-feature-xml -no-feature-vulkan \
    -no-feature-androiddeployqt -no-feature-pdf -no-feature-direct2d -no-feature-directwrite3 \
    -no-feature-textodfwriter -no-feature-textmarkdownreader -no-feature-textmarkdownwriter \
    -no-icu -no-zstd -qt-freetype -no-fontconfig -no-libjpeg -no-gif \
    -qt-zlib -qt-libpng

cat >"$outfile" <<EOF
set(TALLYVANE_GMP_PREFIX "$prefix_gmp")
set(TALLYVANE_MPFR_PREFIX "$prefix_mpfr")
set(TALLYVANE_QTBASE_PREFIX "$prefix_qtbase")
set(TALLYVANE_WINDOWS_PREFIXES "$prefix_gmp;$prefix_mpfr;$prefix_qtbase")
EOF
