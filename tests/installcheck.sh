#!/usr/bin/env bash
# Installs a build into a scratch folder and checks what lands there: the
# menu entry and the AppStream data validate, and nothing is missing or
# extra.
set -euo pipefail
build_dir=$1
expected=$2

dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
DESTDIR="$dest" cmake --install "$build_dir" --prefix /usr >/dev/null

desktop-file-validate "$dest"/usr/share/applications/*.desktop
appstreamcli validate --no-net --pedantic "$dest"/usr/share/metainfo/*.metainfo.xml

if ! diff -u "$expected" <(cd "$dest" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort); then
    echo "The installed files differ from $expected" >&2
    exit 1
fi
for size in 16 32 48 64 128 256; do
    file "$dest/usr/share/icons/hicolor/${size}x${size}/apps/"*.png | grep -q "PNG image data, $size x $size" ||
        { echo "the ${size}px icon is not ${size}x${size}" >&2; exit 1; }
done
echo "install check passed"
