#!/usr/bin/env bash
# The Windows edition under Wine (make test-windows): the test suites, the
# command line program against the native one, the installer, and a
# screenshot of the three windows.
#   windows-tests.sh WINDOWS_BUILD NATIVE_BUILD
set -euo pipefail
win=$(cd "$1" && pwd)
native=$(cd "$2" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
requests=${TALLYVANE_WINDOWS_REQUESTS:-20000}
seed=${TALLYVANE_WINDOWS_SEED:-19}

export WINEPREFIX=$win/wine WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and their set-up asks.
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine turns the command line from the locale's encoding into UTF-16.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
# Wine's desktop process, started with the first program, draws every
# window of the run: on a private X server, so the screenshot has them.
PRIVATE_X_SCREEN=1280x900x24
source "$root/scripts/privatex.sh"
unset QT_QPA_PLATFORM

passed=0
failed=0
current=
step_failed=0
finish_step() {
    [[ -n $current ]] || return 0
    if ((step_failed)); then failed=$((failed + 1)); else passed=$((passed + 1)); fi
    current=
}
step() {
    finish_step
    current=$*
    step_failed=0
    printf '\n== %s\n' "$*"
}
fail() {
    printf 'FAILED: %s\n' "$*"
    step_failed=1
}

# Wine's first start builds the prefix; under load it sometimes fails or
# hangs, so it is bounded and tried again.
start_wine() {
    local attempt
    for attempt in 1 2 3; do
        # One server for the whole run keeps every later start quick.
        wineserver -p 2>/dev/null || true
        if timeout 180 wineboot -i >"$win/wineboot.log" 2>&1 && timeout 60 wine cmd /c exit 0; then
            return 0
        fi
        echo "Wine did not start (attempt $attempt); trying again"
        wineserver -k 2>/dev/null || true
        sleep 2
    done
    cat "$win/wineboot.log"
    return 1
}

step "Packages"
zip=$(ls "$win"/packages/Tallyvane-*-windows-x64.zip)
listing=$(cmake -E tar tf "$zip")
for file in tallyvane.exe tallyvane-cli.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll \
    styles/qwindowsvistastyle.dll iconengines/tallyvanepictures.dll libstdc++-6.dll libgcc_s_seh-1.dll \
    libwinpthread-1.dll licences/Tallyvane.txt licences/Qt-LGPL-3.0.txt licences/GMP-LGPL-3.0.txt \
    licences/MPFR-LGPL-3.0.txt; do
    grep -qx "Tallyvane/$file" <<<"$listing" || fail "the zip lacks $file"
done
echo "$(basename "$zip"): $(wc -l <<<"$listing") files, $(stat -c %s "$zip") bytes;" \
    "$(basename "$(ls "$win"/packages/Tallyvane-*-setup-x64.exe)"): $(stat -c %s "$win"/packages/Tallyvane-*-setup-x64.exe) bytes"
subsystem() { x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^Subsystem\s*[0-9a-f]*\s*//p'; }
[[ "$(subsystem "$win/tallyvane.exe")" == "(Windows GUI)" ]] || fail "tallyvane.exe is not a GUI program"
[[ "$(subsystem "$win/tallyvane-cli.exe")" == "(Windows CUI)" ]] || fail "tallyvane-cli.exe is not a console program"
for setting in '>PerMonitorV2<' '>UTF-8<' 'Microsoft.Windows.Common-Controls'; do
    grep -q -a -F "$setting" "$win/tallyvane.exe" || fail "tallyvane.exe's manifest lacks $setting"
done
strings -el "$win/tallyvane.exe" | grep -qx 'Tallyvane training calculator' || fail "tallyvane.exe has no version information"

step "Wine"
# After privatex.sh's own clean-up, which this replaces.
trap 'wineserver -k 2>/dev/null || true; kill $private_x_server 2>/dev/null; rm -rf "$private_x_display" "$XDG_RUNTIME_DIR"' EXIT
start_wine
# Debian's Wine finds its own faces (fonts-wine) only in the prefix's font
# folder: Tahoma, the dialog face, and Marlett, the caption buttons' glyphs.
fonts_folder=$WINEPREFIX/drive_c/windows/Fonts
if [[ ! -f $fonts_folder/marlett.ttf ]]; then
    cp /usr/share/wine/fonts/{tahoma,tahomabd,marlett}.ttf "$fonts_folder/"
    # Programs started from now on see them.
    wineserver -k 2>/dev/null || true
    wineserver -p 2>/dev/null || true
fi
wine --version

deps=$root/build/windows-deps.cmake
qt_prefix=$(sed -n 's/^set(TALLYVANE_QTBASE_PREFIX "\(.*\)")$/\1/p' "$deps")
gcc_runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
pthread_runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)")
WINEPATH="$(winepath -w "$qt_prefix/bin");$(winepath -w "$gcc_runtime");$(winepath -w "$pthread_runtime")"
export WINEPATH

# Wine hands Windows programs no variable of the Unix environment whose
# name starts with QT_; the prefix's own user environment reaches them.
set_windows_environment() {
    wine reg add 'HKCU\Environment' /v "$1" /d "$2" /f >/dev/null
}

# The offscreen platform reads the fonts in one folder: Debian's DejaVu and
# Liberation faces, which the layout test measures with, and Wine's own
# (fonts-wine), among them the frames' caption face, MS Sans Serif.
fonts=$win/fonts
rm -rf "$fonts"
mkdir -p "$fonts"
cp /usr/share/fonts/truetype/dejavu/DejaVuSans*.ttf /usr/share/fonts/truetype/liberation2/LiberationSans-*.ttf \
    /usr/share/wine/fonts/ms_sans_serif.ttf /usr/share/wine/fonts/tahoma*.ttf "$fonts/"
set_windows_environment QT_QPA_FONTDIR "$(winepath -w "$fonts")"
# Without a console Qt Test writes to the debugger; ctest wants it on stdout.
set_windows_environment QT_FORCE_STDERR_LOGGING 1

step "Test suites under Wine"
# A failed Wine start-up is retried once; a test that fails twice fails.
ctest --test-dir "$win" --output-on-failure -LE install -j "$(nproc)" --timeout 600 \
    --repeat until-pass:2 || fail "test suites"

step "tallyvane-cli.exe --batch against the native tallyvane-cli on $requests requests (seed $seed)"
compare=$win/cli-compare
mkdir -p "$compare"
"$native/tests/clirequests" "$requests" "$seed" >"$compare/requests.jsonl"
native_status=0
"$native/cli/tallyvane-cli" --batch <"$compare/requests.jsonl" >"$compare/native.jsonl" || native_status=$?
windows_status=0
timeout 1200 wine "$win/tallyvane-cli.exe" --batch <"$compare/requests.jsonl" >"$compare/windows-crlf.jsonl" ||
    windows_status=$?
tr -d '\r' <"$compare/windows-crlf.jsonl" >"$compare/windows.jsonl"
if [[ $windows_status -ne $native_status ]]; then
    fail "tallyvane-cli.exe --batch exited with $windows_status, the native one with $native_status"
fi
if cmp -s "$compare/native.jsonl" "$compare/windows.jsonl"; then
    echo "same answers to $(wc -l <"$compare/native.jsonl") requests:" \
        "$(grep -c '"status":"ok"' "$compare/native.jsonl") with figures"
else
    diff "$compare/native.jsonl" "$compare/windows.jsonl" | head -20
    fail "answers differ (files in $compare)"
fi

# The program itself: UTF-16 arguments in, UTF-8 out, no DLL of its own.
cli=$win/tallyvane-cli.exe
imports=$(x86_64-w64-mingw32-objdump -p "$cli" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort | tr '\n' ' ')
echo "tallyvane-cli.exe imports: $imports"
for dll in $imports; do
    case "$dll" in
    kernel32.dll | msvcrt.dll | shell32.dll | user32.dll | advapi32.dll | api-ms-win-*) ;;
    *) fail "tallyvane-cli.exe needs $dll" ;;
    esac
done
native_answer=$("$native/cli/tallyvane-cli" --vocation Sörcerer 2>&1 || true)
windows_answer=$(wine "$cli" --vocation Sörcerer 2>&1 | tr -d '\r' || true)
if [[ "$windows_answer" == "$native_answer" && "$windows_answer" == *Sörcerer* ]]; then
    echo "tallyvane-cli.exe --vocation Sörcerer: $windows_answer"
else
    fail "tallyvane-cli.exe --vocation Sörcerer said \"$windows_answer\", the native one \"$native_answer\""
fi

step "Installer: silent install, the installed program, silent uninstall, per user and for all users"
installer=$(ls "$win"/packages/Tallyvane-*-setup-x64.exe)
registry_value() {
    wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_SZ *//p"
}
# install_round MODE HIVE: /CurrentUser registers under HKCU, /AllUsers
# under HKLM.
install_round() {
    local mode=$1 key="$2\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tallyvane"
    echo "-- /$mode"
    timeout 300 wine "$installer" /S "/$mode" || { fail "the installer failed (/$mode)"; return; }
    local location
    location=$(registry_value "$key" InstallLocation)
    if [[ -z "$location" ]]; then
        fail "no InstallLocation under $key"
        return
    fi
    local folder
    folder=$(winepath -u "$location")
    echo "installed in $location"
    local version
    version=$(wine "$folder/tallyvane-cli.exe" --version | tr -d '\r' | head -1)
    [[ "$version" == "tallyvane-cli "* ]] && echo "the installed CLI: $version" ||
        fail "the installed tallyvane-cli.exe answered \"$version\""
    if [[ $mode == CurrentUser ]]; then
        # The program as installed, with nothing but what the installer put
        # there: it must find every library and plugin and keep running.
        local started=0
        env -u WINEPATH WINEDEBUG=err+module timeout 10 wine "$folder/tallyvane.exe" >"$win/installed-run.log" 2>&1 ||
            started=$?
        if [[ $started -eq 124 ]] && ! grep -q -a -E 'err:module|plugin' "$win/installed-run.log"; then
            echo "the installed tallyvane.exe started and ran until stopped"
        else
            cat "$win/installed-run.log"
            fail "the installed tallyvane.exe did not keep running (status $started)"
        fi
    fi
    local menu
    menu=$(find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/Tallyvane.lnk')
    [[ -n "$menu" ]] && echo "Start menu entry: ${menu#"$WINEPREFIX/"}" || fail "no Start menu entry"
    echo "Apps & features: $(registry_value "$key" DisplayName) $(registry_value "$key" DisplayVersion)," \
        "$(registry_value "$key" Publisher); quietly removed by $(registry_value "$key" QuietUninstallString)"
    # The uninstaller runs from a copy in the temporary folder, so this
    # returns before it is done: wait for the folder to go.
    timeout 120 wine "$folder/uninstall.exe" "/$mode" /S || fail "the uninstaller failed"
    for _ in $(seq 120); do
        [[ -e "$folder" ]] || break
        sleep 0.5
    done
    if [[ -e "$folder" ]]; then
        find "$folder" | head
        fail "the uninstaller left files"
    fi
    if wine reg query "$key" >/dev/null 2>&1; then
        fail "the uninstaller left $key"
    fi
    if find "$WINEPREFIX/drive_c" -iname 'tallyvane*' | grep .; then
        fail "files named Tallyvane are left in the Wine prefix"
    fi
}
install_round CurrentUser HKCU
install_round AllUsers HKLM

step "Screenshot of the three windows under Wine"
shots=$win/screenshots
mkdir -p "$shots"
tour=$shots/tour.log
# In a desktop of its own Wine draws the frames and captions itself, as
# Windows would, rather than leaving them to an X window manager.
timeout 120 wine explorer /desktop=Tallyvane,1280x900 "$win/windowstour.exe" >"$tour" 2>&1 &
tour_pid=$!
for _ in $(seq 600); do
    grep -q shown "$tour" && break
    sleep 0.1
done
if grep -q shown "$tour" && xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$shots/windows-under-wine.png"; then
    grep 'layout factor' "$tour" || true
    echo "saved $shots/windows-under-wine.png"
else
    cat "$tour"
    fail "no screenshot"
fi
kill "$tour_pid" 2>/dev/null || true
wait "$tour_pid" 2>/dev/null || true

finish_step
echo
echo "test-windows: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
