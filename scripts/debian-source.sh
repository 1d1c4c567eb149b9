#!/usr/bin/env bash
# Usage: scripts/debian-source.sh PACKAGE DESTDIR
#
# Unpacks Debian 12's source package PACKAGE, with Debian's patches applied,
# so that DESTDIR is its source tree (DESTDIR/configure, DESTDIR/debian/...),
# and prints DESTDIR. Runs as root or as any user: apt works on a private
# configuration with deb-src entries for the mirrors this machine already
# uses, its lists and downloads kept in a cache (TALLYVANE_SOURCE_CACHE,
# build/debian-sources by default), so the system's apt set-up is never
# changed. A DESTDIR already unpacked from the same version is left as it
# is; a downloaded version is fetched again only when the archive moves on.
# Needs dpkg-dev (scripts/setup.sh sources).
set -euo pipefail

if [[ $# -ne 2 || -z "$1" || -z "$2" ]]; then
    echo "usage: $0 PACKAGE DESTDIR" >&2
    exit 2
fi
package=$1
dest=$2
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${TALLYVANE_SOURCE_CACHE:-$root/build/debian-sources}
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)
apt_dir=$cache/apt

mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$apt_dir/sources.list.d" \
    "$apt_dir/preferences.d" "$cache/downloads"

# The same mirrors as the machine's own deb entries, for Debian 12's suites;
# Debian's own when there are none (another distribution, or no apt lists).
sources=$apt_dir/sources.list
{
    apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 2>/dev/null |
        awk '$2 ~ /^bookworm(-updates|-security)?$/ && $3 == "main" { print "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] " $1 " " $2 " main" }' |
        sort -u
} >"$sources.new" || true
if [[ ! -s "$sources.new" ]]; then
    printf 'deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian %s main\n' \
        bookworm bookworm-updates >"$sources.new"
    printf 'deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security bookworm-security main\n' \
        >>"$sources.new"
fi
mv "$sources.new" "$sources"

apt_options=(
    -o "Dir::Etc::SourceList=$sources"
    -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
    -o "Dir::Etc::Preferences=$apt_dir/preferences"
    -o "Dir::Etc::PreferencesParts=$apt_dir/preferences.d"
    -o "Dir::State=$apt_dir"
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::State::status=/var/lib/dpkg/status"
    -o "Dir::Cache=$apt_dir"
    -o "Dir::Cache::Archives=$apt_dir/archives"
    -o "Dir::Cache::pkgcache="
    -o "Dir::Cache::srcpkgcache="
    -o "Debug::NoLocking=true"
    # As root apt downloads as _apt, which cannot write to a cache owned by
    # the user who builds.
    -o "APT::Sandbox::User=$(id -un)"
    -o "Acquire::Languages=none"
    -o "APT::Get::Only-Source=true"
)

# The lists are refreshed at most once a day: enough to follow security
# updates, and building twice in a row asks nothing of the network.
stamp=$apt_dir/updated
if [[ ! -f "$stamp" || -n "$(find "$stamp" -mmin +1440 2>/dev/null)" ||
    "$(cat "$stamp" 2>/dev/null)" != "$(cat "$sources")" ]]; then
    apt-get "${apt_options[@]}" -qq update
    cp "$sources" "$stamp"
fi

version=$(apt-cache "${apt_options[@]}" showsrc "$package" 2>/dev/null |
    awk '/^Package: / { p = $2 } /^Version: / && p == "'"$package"'" { print $2 }' |
    sort -V | tail -n 1 || true)
if [[ -z "$version" ]]; then
    # A binary package's name: follow it to its source package.
    version=$(apt-cache "${apt_options[@]}" showsrc "$package" 2>/dev/null |
        awk '/^Version: / { print $2 }' | sort -V | tail -n 1 || true)
fi
if [[ -z "$version" ]]; then
    echo "debian-source.sh: no Debian 12 source package $package" >&2
    exit 1
fi

if [[ -f "$dest/.debian-source" && "$(cat "$dest/.debian-source")" == "$package $version" ]]; then
    echo "$dest"
    exit 0
fi

downloads=$cache/downloads/$package-$version
if [[ ! -f "$downloads/.complete" ]]; then
    rm -rf "$downloads"
    mkdir -p "$downloads"
    (cd "$downloads" && apt-get "${apt_options[@]}" -qq source --download-only "$package=$version" >/dev/null)
    touch "$downloads/.complete"
fi

dsc=$(find "$downloads" -maxdepth 1 -name '*.dsc' | head -n 1)
[[ -n "$dsc" ]] || { echo "debian-source.sh: no .dsc for $package $version" >&2; exit 1; }

# Unpacked beside DESTDIR and moved into place, so that an interrupted run
# never leaves a half tree that looks finished.
parent=$(dirname "$dest")
mkdir -p "$parent"
work=$(mktemp -d "$parent/.debian-source.XXXXXX")
trap 'rm -rf "$work"' EXIT
# apt checked every file against the signed archive index while fetching.
dpkg-source --no-check -x "$dsc" "$work/tree" >/dev/null
echo "$package $version" >"$work/tree/.debian-source"
rm -rf "$dest"
mv "$work/tree" "$dest"
echo "$dest"
