#!/usr/bin/env bash
# Installs a build into scratch folders, one a package, and checks what lands
# there: each package's files are those its list names, nothing missing or
# extra; the menu entry and the AppStream data validate; no program carries
# a library search path; tallyvane-cli needs no Qt.
set -euo pipefail
build_dir=$1
lists=$2

dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
for package in tallyvane:windows tallyvane-cli:cli; do
    name=${package%%:*}
    component=${package#*:}
    DESTDIR="$dest/$name" cmake --install "$build_dir" --prefix /usr --component "$component" >/dev/null
    if ! diff -u "$lists/$name.files" <(cd "$dest/$name" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort); then
        echo "The files installed for $name differ from $lists/$name.files" >&2
        exit 1
    fi
    for program in "$dest/$name"/usr/bin/*; do
        if readelf -d "$program" | grep -qE '\((RUNPATH|RPATH)\)'; then
            echo "$program carries a library search path:" >&2
            readelf -d "$program" | grep -E 'RUNPATH|RPATH' >&2
            exit 1
        fi
    done
done
if readelf -d "$dest/tallyvane-cli/usr/bin/tallyvane-cli" | grep NEEDED | grep -q Qt; then
    echo "tallyvane-cli links Qt" >&2
    exit 1
fi

desktop-file-validate "$dest"/tallyvane/usr/share/applications/*.desktop
appstreamcli validate --no-net --pedantic "$dest"/tallyvane/usr/share/metainfo/*.metainfo.xml
for size in 16 32 48 64 128 256; do
    file "$dest/tallyvane/usr/share/icons/hicolor/${size}x${size}/apps/"*.png | grep -q "PNG image data, $size x $size" ||
        { echo "the ${size}px icon is not ${size}x${size}" >&2; exit 1; }
done
echo "install check passed"
