#!/usr/bin/env bash
# Installs the Debian 12 packages Tallyvane needs, and does nothing else when
# they are all there already. Without arguments: what building and testing
# need; "accessibility" (what make test's AT-SPI case needs), "package",
# "bench", "screenshots", "session", "sources" (what
# scripts/debian-source.sh needs), "web" and "windows" add what those steps
# need besides.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config make
    qt6-base-dev qt6-base-dev-tools libxcb1-dev qt6-svg-dev libqt6svg6 fonts-dejavu-core fonts-liberation2
    libmpfr-dev libgmp-dev
    libgtest-dev libgmock-dev nlohmann-json3-dev
    clang-format locales desktop-file-utils appstream file
    clang libclang-rt-14-dev
)
# The calculator tests also run as a 32-bit x87 build (make test).
native=$(dpkg --print-architecture)
if [[ "$native" == amd64 ]]; then
    packages+=(g++-multilib libmpfr-dev:i386 libgmp-dev:i386 libgtest-dev:i386)
fi
web=
for extra in "$@"; do
    case "$extra" in
    package) packages+=(dpkg-dev lintian) ;;
    bench) packages+=(xvfb xauth libx11-dev libxdamage-dev) ;;
    screenshots) packages+=(xvfb xauth openbox firefox-esr gir1.2-webkit2-4.1 python3-gi-cairo) ;;
    session) packages+=(weston xwayland qt6-wayland) ;;
    # The start-up window read through AT-SPI under a window manager.
    accessibility) packages+=(xvfb xauth openbox xdotool x11-utils dbus-daemon dbus-bin
        at-spi2-core gir1.2-atspi-2.0 python3-gi) ;;
    sources) packages+=(dpkg-dev xz-utils debian-archive-keyring) ;;
    web)
        packages+=(emscripten binaryen chromium dpkg-dev xz-utils debian-archive-keyring pngquant zopfli)
        # The browser tests' other engines: Firefox through WebDriver BiDi,
        # and WebKitGTK through its WebDriver in a bare window on Xvfb.
        packages+=(firefox-esr webkit2gtk-driver gir1.2-webkit2-4.1 python3-gi xvfb xauth)
        # Any Node from 18 on runs the tests; Debian's only where there is none.
        command -v node >/dev/null && command -v npm >/dev/null || packages+=(nodejs npm)
        web=1
        ;;
    # Cross-building for 64-bit Windows (GMP, MPFR and Qt from Debian's
    # source packages), and running the result under Wine (64-bit only).
    windows) packages+=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix m4
        wine wine64 nsis zip unzip fonts-wine xvfb xauth x11-apps netpbm openbox xdotool) ;;
    *) echo "setup.sh: unknown set of packages: $extra" >&2; exit 2 ;;
    esac
done

# One query for all of them keeps the common case, nothing to do, instant.
declare -A installed=()
while read -r package status; do
    [[ "$status" == ii ]] && installed[${package%:"$native"}]=1
done < <(dpkg-query -W -f='${binary:Package} ${db:Status-Abbrev}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for package in "${packages[@]}"; do
    [[ -n "${installed[$package]-}" ]] || missing+=("$package")
done

# The npm packages of the web build (web/) and of the browser tests
# (tests/web/), exactly as their lock files pin them, and again only when a
# lock file changes.
install_npm_packages() {
    [[ -n "$web" ]] || return 0
    local name folder
    for name in web tests/web; do
        folder=$(cd "$(dirname "$0")/../$name" && pwd)
        if [[ ! -f "$folder/node_modules/.package-lock.json" ||
            "$folder/package-lock.json" -nt "$folder/node_modules/.package-lock.json" ]]; then
            echo "Installing the npm packages of $name/"
            (cd "$folder" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
        fi
    done
}

if [[ ${#missing[@]} -eq 0 ]]; then
    install_npm_packages
    exit 0
fi

# Another job holding the package manager's lock is waited for, not a failure.
apt_get=(apt-get -o DPkg::Lock::Timeout=600)
install=("${apt_get[@]}" install -y --no-install-recommends "${missing[@]}")
if [[ $(id -u) -eq 0 ]]; then
    sudo=()
elif command -v sudo >/dev/null && id -nG | grep -qwE 'sudo|admin|wheel'; then
    sudo=(sudo)
else
    echo "Tallyvane needs packages that are not installed. Run as root:" >&2
    [[ "${missing[*]}" == *:i386* ]] && echo "  dpkg --add-architecture i386" >&2
    echo "  apt-get update && ${install[*]}" >&2
    exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if [[ "${missing[*]}" == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${sudo[@]}" dpkg --add-architecture i386
fi
"${sudo[@]}" "${apt_get[@]}" update -qq
"${sudo[@]}" "${install[@]}"
install_npm_packages
