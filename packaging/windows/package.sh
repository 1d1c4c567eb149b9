#!/usr/bin/env bash
# Stages the Windows edition and packs it as a zip and an NSIS installer.
#   package.sh PACKAGE.env TALLYVANE.exe TALLYVANE-CLI.exe PICTURES.dll
set -euo pipefail
source "$1"
# strip writes this time into each executable's header rather than the
# clock's, and every file in the zip and the installer is dated by it.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null || echo 1767225600)}
export SOURCE_DATE_EPOCH
program=$2
cli=$3
pictures=$4

stage=$binary_dir/stage/Tallyvane
rm -rf "$binary_dir/stage"
mkdir -p "$stage/platforms" "$stage/styles" "$stage/iconengines" "$stage/licences" "$packages"

cp "$program" "$cli" "$stage/"
cp "$qt_prefix"/bin/Qt6{Core,Gui,Widgets}.dll "$stage/"
cp "$qt_prefix/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$qt_prefix/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
cp "$pictures" "$stage/iconengines/"
cp "${runtime[@]}" "$stage/"
find "$stage" -name '*.exe' -o -name '*.dll' | xargs "$strip" --strip-unneeded

cp "$source_dir/LICENSE" "$stage/licences/Tallyvane.txt"
cp "$qt_prefix/share/licences/LGPL-3.0-only.txt" "$stage/licences/Qt-LGPL-3.0.txt"
cp "$qt_prefix/share/licences/GPL-3.0-only.txt" "$stage/licences/Qt-GPL-3.0.txt"
cp "$gmp_prefix/share/licences/COPYING.LESSERv3" "$stage/licences/GMP-LGPL-3.0.txt"
cp "$gmp_prefix/share/licences/COPYINGv2" "$stage/licences/GMP-GPL-2.0.txt"
cp "$mpfr_prefix/share/licences/COPYING.LESSER" "$stage/licences/MPFR-LGPL-3.0.txt"
# Windows' own editor wants CR LF.
for licence in "$stage"/licences/*.txt; do
    sed -i 's/\r$//; s/$/\r/' "$licence"
done

# Every file dated alike, in one order, and nothing of the build machine's
# (owners, change times, which a tar library's zip writes too) keeps the zip
# the same from one build to the next. A zip's dates are local times.
chmod -R u=rwX,go=rX "$stage"
find "$stage" -exec touch -h -d @"$SOURCE_DATE_EPOCH" {} +
zip=$packages/Tallyvane-$version-windows-x64.zip
rm -f "$zip"
(cd "$binary_dir/stage" && find Tallyvane -type f | LC_ALL=C sort |
    TZ=UTC zip -q -X -D -9 "$zip" -@)

# makensis keeps each file's time too: the Finish page's pictures go in
# dated alike, from a copy, so that the build's own stay newer than what
# they are rendered from.
wizard=$binary_dir/stage/wizard
cp -r "$wizard_pictures" "$wizard"
find "$wizard" -exec touch -h -d @"$SOURCE_DATE_EPOCH" {} +

installer=$packages/Tallyvane-$version-setup-x64.exe
"$makensis" -V2 -INPUTCHARSET UTF8 \
    -DVERSION="$version" -DFILE_VERSION="$file_version" -DSTAGE="$stage" \
    -DICON="$icon" -DOUTFILE="$installer" -DRUNNING_MUTEX="$running_mutex" -DWIZARD="$wizard" \
    -DURL="$download_address" "$source_dir/packaging/windows/installer.nsi"
(cd "$packages" && sha256sum "${zip##*/}" "${installer##*/}" >SHA256SUMS)
ls -l "$zip" "$installer" | awk '{print $5, $9}'
