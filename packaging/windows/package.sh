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

# The winget manifest, in the multi-file form the community repository
# takes: the version, the installer with its sum, both scopes and the silent
# switches, and the default locale. Unless the build says where the
# installer is published, its address is a placeholder, and says so.
winget=$packages/winget
rm -rf "$winget"
mkdir -p "$winget"
identifier=Tallyvane.Tallyvane
manifest_version=1.10.0
installer_sum=$(sha256sum "$installer" | cut -d' ' -f1 | tr a-f A-F)
installer_address=$installer_address
placeholder=
if [[ -z $installer_address ]]; then
    installer_address="https://tallyvane.example/download/${installer##*/}"
    placeholder="# InstallerUrl is a placeholder: configure with TALLYVANE_INSTALLER_ADDRESS."$'\n'
fi
release_date=$(date -u -d @"$SOURCE_DATE_EPOCH" +%Y-%m-%d)
schema() { echo "# yaml-language-server: \$schema=https://aka.ms/winget-manifest.$1.$manifest_version.schema.json"; }
{
    schema version
    cat <<MANIFEST
PackageIdentifier: $identifier
PackageVersion: "$version"
DefaultLocale: en-US
ManifestType: version
ManifestVersion: $manifest_version
MANIFEST
} >"$winget/$identifier.yaml"
{
    schema installer
    printf '%s' "$placeholder"
    cat <<MANIFEST
PackageIdentifier: $identifier
PackageVersion: "$version"
InstallerType: nullsoft
InstallModes:
  - interactive
  - silent
  - silentWithProgress
InstallerSwitches:
  Silent: /S
  SilentWithProgress: /S
# Run again, the installer updates the install in place, in its mode.
UpgradeBehavior: install
# While Tallyvane runs it changes nothing and ends with status 2.
ExpectedReturnCodes:
  - InstallerReturnCode: 2
    ReturnResponse: packageInUse
ReleaseDate: $release_date
Installers:
  - Architecture: x64
    Scope: user
    InstallerUrl: $installer_address
    InstallerSha256: $installer_sum
    InstallerSwitches:
      Custom: /CurrentUser
  - Architecture: x64
    Scope: machine
    InstallerUrl: $installer_address
    InstallerSha256: $installer_sum
    InstallerSwitches:
      Custom: /AllUsers
    ElevationRequirement: elevatesSelf
ManifestType: installer
ManifestVersion: $manifest_version
MANIFEST
} >"$winget/$identifier.installer.yaml"
{
    schema defaultLocale
    cat <<MANIFEST
PackageIdentifier: $identifier
PackageVersion: "$version"
PackageLocale: en-US
Publisher: The Tallyvane developers
PackageName: Tallyvane
PackageUrl: $download_address
License: MIT
Copyright: Copyright (c) 2026 The Tallyvane developers
ShortDescription: $summary
Moniker: tallyvane
ManifestType: defaultLocale
ManifestVersion: $manifest_version
MANIFEST
} >"$winget/$identifier.locale.en-US.yaml"
find "$winget" -exec touch -h -d @"$SOURCE_DATE_EPOCH" {} +
ls -l "$zip" "$installer" | awk '{print $5, $9}'
