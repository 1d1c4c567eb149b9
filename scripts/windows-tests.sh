#!/usr/bin/env bash
# The Windows edition under Wine (make test-windows): the test suites, the
# command line program against the native one, the start-up window's
# keyboard focus, the installer and uninstaller, whole glyphs at every scale,
# and screenshots of the three windows at 100, 125 and 150 %.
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
PRIVATE_X_SCREEN=1600x1100x24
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
bash "$root/tests/pemitigations.sh" "$zip" --fixed-base "$win"/packages/Tallyvane-*-setup-x64.exe || fail "ASLR or DEP missing"
subsystem() { x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^Subsystem\s*[0-9a-f]*\s*//p'; }
[[ "$(subsystem "$win/tallyvane.exe")" == "(Windows GUI)" ]] || fail "tallyvane.exe is not a GUI program"
[[ "$(subsystem "$win/tallyvane-cli.exe")" == "(Windows CUI)" ]] || fail "tallyvane-cli.exe is not a console program"
for setting in '>PerMonitorV2<' '>UTF-8<' 'Microsoft.Windows.Common-Controls'; do
    grep -q -a -F "$setting" "$win/tallyvane.exe" || fail "tallyvane.exe's manifest lacks $setting"
done
strings -el "$win/tallyvane.exe" | grep -qx 'Tallyvane training calculator' || fail "tallyvane.exe has no version information"

step "The winget manifest beside the packages"
manifests=$win/packages/winget
setup=$(ls "$win"/packages/Tallyvane-*-setup-x64.exe)
# Each line that must be in each file, as winget's schema spells it.
while IFS='|' read -r file line; do
    [[ -f $manifests/$file ]] || { fail "no $file"; continue; }
    grep -qxF -- "$line" "$manifests/$file" || fail "$file lacks \"$line\""
done <<MANIFEST
Tallyvane.Tallyvane.yaml|PackageIdentifier: Tallyvane.Tallyvane
Tallyvane.Tallyvane.yaml|PackageVersion: "1.0"
Tallyvane.Tallyvane.yaml|DefaultLocale: en-US
Tallyvane.Tallyvane.yaml|ManifestType: version
Tallyvane.Tallyvane.yaml|ManifestVersion: 1.10.0
Tallyvane.Tallyvane.installer.yaml|PackageIdentifier: Tallyvane.Tallyvane
Tallyvane.Tallyvane.installer.yaml|PackageVersion: "1.0"
Tallyvane.Tallyvane.installer.yaml|InstallerType: nullsoft
Tallyvane.Tallyvane.installer.yaml|  Silent: /S
Tallyvane.Tallyvane.installer.yaml|  SilentWithProgress: /S
Tallyvane.Tallyvane.installer.yaml|UpgradeBehavior: install
Tallyvane.Tallyvane.installer.yaml|    Scope: user
Tallyvane.Tallyvane.installer.yaml|      Custom: /CurrentUser
Tallyvane.Tallyvane.installer.yaml|    Scope: machine
Tallyvane.Tallyvane.installer.yaml|      Custom: /AllUsers
Tallyvane.Tallyvane.installer.yaml|    InstallerUrl: https://tallyvane.example/download/Tallyvane-1.0-setup-x64.exe
Tallyvane.Tallyvane.installer.yaml|# InstallerUrl is a placeholder: configure with TALLYVANE_INSTALLER_ADDRESS.
Tallyvane.Tallyvane.installer.yaml|  - InstallerReturnCode: 2
Tallyvane.Tallyvane.installer.yaml|ManifestType: installer
Tallyvane.Tallyvane.installer.yaml|ManifestVersion: 1.10.0
Tallyvane.Tallyvane.locale.en-US.yaml|PackageLocale: en-US
Tallyvane.Tallyvane.locale.en-US.yaml|PackageName: Tallyvane
Tallyvane.Tallyvane.locale.en-US.yaml|Publisher: The Tallyvane developers
Tallyvane.Tallyvane.locale.en-US.yaml|License: MIT
Tallyvane.Tallyvane.locale.en-US.yaml|ManifestType: defaultLocale
Tallyvane.Tallyvane.locale.en-US.yaml|ManifestVersion: 1.10.0
MANIFEST
# The sum, once a scope, is the installer's, in the capitals winget writes.
sum=$(sha256sum "$setup" | cut -d' ' -f1 | tr a-f A-F)
sums=$(sed -n 's/^ *InstallerSha256: //p' "$manifests/Tallyvane.Tallyvane.installer.yaml" | sort -u)
echo "InstallerSha256 $sums; the installer's $sum"
[[ $sums == "$sum" && $(grep -c '^    InstallerSha256: ' "$manifests/Tallyvane.Tallyvane.installer.yaml") == 2 ]] ||
    fail "the manifest's InstallerSha256 is not the installer's"
# Nothing a YAML reader would take apart: no tabs, every line a key, a list
# entry or a comment.
if grep -nvE '^(#.*| *[A-Za-z0-9]+:( .*)?| *- [A-Za-z0-9]+(: .+)?)$' "$manifests"/*.yaml; then
    fail "lines a manifest should not have"
fi

step "Wine"
# After privatex.sh's own clean-up, which this replaces.
trap 'wineserver -k 2>/dev/null || true; kill $private_x_server 2>/dev/null || true; rm -rf "$private_x_display" "$XDG_RUNTIME_DIR"' EXIT
start_wine
# The prefix as Wine makes it, with none of Windows' faces copied in, as a
# user's is: the windows must find a sans face of their own.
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
ctest --test-dir "$win" --output-on-failure -LE install -j "$(nproc)" --timeout 600 || fail "test suites"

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

installer=$(ls "$win"/packages/Tallyvane-*-setup-x64.exe)
user_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tallyvane'
machine_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tallyvane'
registry_value() {
    wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}
# The installed folder, as a Unix path, that KEY names.
# A REG_SZ value whatever its letters: reg query writes the console's code
# page, reg export UTF-16.
registry_text() {
    local file
    file=$(mktemp)
    wine reg export "$1" "$(winepath -w "$file")" /y >/dev/null 2>&1 || true
    iconv -f UTF-16LE -t UTF-8 "$file" 2>/dev/null | tr -d '\r' | sed -n "s/^\"$2\"=\"\(.*\)\"$/\1/p" | sed 's/\\\\/\\/g'
    rm -f "$file"
}
installed_folder() {
    local location
    location=$(registry_value "$1" InstallLocation)
    if [[ -n $location ]]; then winepath -u "$location"; fi
}
install() {
    timeout 300 wine "$installer" /S "$@"
}
# The uninstaller runs from a copy in the temporary folder and returns
# before it is done: wait for the uninstaller itself to go.
uninstall() {
    local folder=$1
    timeout 120 wine "$folder/uninstall.exe" /S || fail "the uninstaller failed"
    for _ in $(seq 120); do
        [[ -e "$folder/uninstall.exe" ]] || return 0
        sleep 0.5
    done
    fail "the uninstaller did not finish"
}
# The uninstaller in place, as that copy runs it, for its exit status.
uninstall_in_place() {
    local folder=$1 copy
    copy=$(mktemp -d)
    cp "$folder/uninstall.exe" "$copy/"
    local status=0
    timeout 120 wine "$copy/uninstall.exe" /S "_?=$(winepath -w "$folder")" || status=$?
    rm -rf "$copy"
    return $status
}
expect_no_trace() {
    local folder=$1
    if [[ -e "$folder" ]]; then
        find "$folder" | head
        fail "the uninstaller left files"
    fi
    wine reg query "$user_key" >/dev/null 2>&1 && fail "the uninstaller left $user_key"
    wine reg query "$machine_key" >/dev/null 2>&1 && fail "the uninstaller left $machine_key"
    if find "$WINEPREFIX/drive_c" -iname 'tallyvane*' | grep .; then
        fail "files named Tallyvane are left in the Wine prefix"
    fi
    return 0
}
installed_files() {
    (cd "$1" && find . -type f | LC_ALL=C sort)
}

# Wine's desktop in a window of its own, which openbox focuses: inside it
# Wine alone decides which window has the keyboard, as Windows would.
openbox --sm-disable >"$win/openbox.log" 2>&1 &
window_manager=$!
trap 'kill $window_manager 2>/dev/null || true; wineserver -k 2>/dev/null || true; kill $private_x_server 2>/dev/null || true; rm -rf "$private_x_display" "$XDG_RUNTIME_DIR"' EXIT
# Every program started from here on runs on that desktop.
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Tallyvane /f >/dev/null
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Tallyvane /d 1280x900 /f >/dev/null
top_windows() {
    env -u WINEPATH wine "$win/topwindows.exe" "Tallyvane" 2>/dev/null | tr -d '\r'
}
# start_program FOLDER: starts the installed program on the desktop and
# waits for its start-up window; $program is its process.
start_program() {
    env -u WINEPATH wine "$1/tallyvane.exe" >"$win/program.log" 2>&1 &
    program=$!
    for _ in $(seq 100); do
        [[ -n "$(top_windows)" ]] && return 0
        sleep 0.2
    done
    cat "$win/program.log"
    fail "the installed tallyvane.exe showed no window"
    return 1
}
stop_program() {
    kill "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
    for _ in $(seq 50); do
        [[ -z "$(top_windows)" ]] && return 0
        sleep 0.2
    done
}

# The screen's scale for the programs started from now on: Wine reads the
# resolution as its server starts. Without a percentage, the default again.
set_scale() {
    if [[ -n ${1:-} ]]; then
        wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d $((96 * $1 / 100)) /f >/dev/null
    else
        wine reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1 || true
    fi
    wineserver -k 2>/dev/null || true
    wineserver -p 2>/dev/null || true
}

step "Installer: silent install and uninstall, per user and for all users"
# install_round MODE KEY: /CurrentUser registers under HKCU, /AllUsers
# under HKLM.
install_round() {
    local mode=$1 key=$2
    echo "-- /$mode"
    install "/$mode" || { fail "the installer failed (/$mode)"; return; }
    local folder
    folder=$(installed_folder "$key")
    [[ -n $folder ]] || { fail "no InstallLocation under $key"; return; }
    echo "installed in $(registry_value "$key" InstallLocation)"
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
    [[ ! -e "$folder/cli" ]] || fail "the PATH folder is there, unasked"
    echo "Apps & features: $(registry_value "$key" DisplayName) $(registry_value "$key" DisplayVersion)," \
        "$(registry_value "$key" Publisher); quietly removed by $(registry_value "$key" QuietUninstallString)"
    uninstall "$folder"
    expect_no_trace "$folder"
}
install_round CurrentUser "$user_key"
install_round AllUsers "$machine_key"

# The start-up window takes the foreground once its picture is drawn, a
# moment after it appears: the top windows then, in $before.
wait_for_foreground() {
    for _ in $(seq 50); do
        before=$(top_windows)
        [[ $before == *foreground ]] && break
        sleep 0.2
    done
}
# Enter, then the top windows once they differ from $before, in $after.
press_enter() {
    xdotool key Return
    for _ in $(seq 50); do
        after=$(top_windows)
        [[ -n $after && $after != "$before" ]] && break
        sleep 0.2
    done
}

step "Installer: Enter presses OK in the start-up window, with no click"
install /CurrentUser || fail "the installer failed"
folder=$(installed_folder "$user_key")
if start_program "$folder"; then
    wait_for_foreground
    echo "start-up window: $before"
    [[ $before == *foreground ]] || fail "the start-up window is not in the foreground"
    press_enter
    echo "after Enter: $after"
    [[ -n $after && $after != "$before" ]] || fail "Enter did not press OK"
    stop_program
fi

step "Installer: the start-up window has the keyboard without Wine's desktop, at 100 and 150 %"
# As a user's prefix runs: each window an X window of its own, which
# openbox focuses or not. Enter must press OK at once, and after another
# window took the keyboard, a click on the picture must give it back.
wine reg delete 'HKCU\Software\Wine\Explorer' /v Desktop /f >/dev/null 2>&1 || true
startup_window() { xdotool search --name '^Tallyvane 1\.0$' 2>/dev/null | head -1; }
for percent in 100 150; do
    set_scale $percent
    for way in launch click; do
        start_program "$folder" || continue
        wait_for_foreground
        if [[ $way == click ]]; then
            xlogo >/dev/null 2>&1 &
            other=$!
            timeout 10 xdotool search --sync --name '^xlogo$' windowactivate --sync >/dev/null 2>&1 || true
            focused=$(xdotool getwindowfocus getwindowname 2>/dev/null || true)
            [[ $focused == xlogo ]] || fail "at $percent %, another window could not take the keyboard ($focused has it)"
            xdotool mousemove --window "$(startup_window)" 20 20 click 1
            sleep 1
        fi
        press_enter
        echo "$percent %, $way: start-up window $before; after Enter $after"
        [[ -n $after && $after != "$before" ]] || fail "at $percent %, Enter did not press OK after the $way"
        [[ $way != click ]] || kill "$other" 2>/dev/null || true
        stop_program
    done
done
set_scale
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Tallyvane /f >/dev/null

step "Installer: the uninstaller and the installer with the program running"
# Every file dated alike, so that a file replaced shows.
find "$folder" -type f -exec touch -d @1000000000 {} +
before=$(installed_files "$folder")
if start_program "$folder"; then
    status=0
    uninstall_in_place "$folder" || status=$?
    echo "silent uninstall while running: status $status"
    [[ $status -ne 0 ]] || fail "the uninstaller reported success while the program ran"
    status=0
    install || status=$?
    echo "silent install while running: status $status"
    [[ $status -ne 0 ]] || fail "the installer reported success while the program ran"
    # And through the uninstaller's usual way in, which cannot wait for it.
    timeout 120 wine "$folder/uninstall.exe" /S || true
    sleep 3
    [[ "$(installed_files "$folder")" == "$before" ]] || fail "files went missing while the program ran"
    if find "$folder" -type f -newermt @1000000001 | grep .; then
        fail "files were replaced while the program ran"
    fi
    wine reg query "$user_key" >/dev/null 2>&1 || fail "the registration went while the program ran"
    stop_program
    install || fail "the installer failed once the program had ended"
    uninstall "$folder"
    expect_no_trace "$folder"
    echo "with the program running, both stopped and left $(wc -l <<<"$before") files whole"
fi

step "Installer: /D= with spaces and non-ASCII letters"
chosen='C:\Tally vane Prüfung\Ünïcødé Ωμέγα'
# As Windows hands it over: /D= last and unquoted, spaces and all.
timeout 300 wine cmd /c "$(winepath -w "$installer") /S /CurrentUser /D=$chosen" || fail "the installer failed with /D="
location=$(registry_text "$user_key" InstallLocation)
folder=$(winepath -u "$chosen")
echo "InstallLocation: $location"
[[ $location == "$chosen" ]] || fail "installed in \"$location\", not \"$chosen\""
[[ -f "$folder/tallyvane.exe" ]] || fail "nothing in $folder"
uninstall "$folder"
expect_no_trace "$folder"
rmdir "$(dirname "$folder")" 2>/dev/null || true

step "Installer: run again after an all-users install"
install /AllUsers || fail "the installer failed (/AllUsers)"
install || fail "the second installer failed"
wine reg query "$user_key" >/dev/null 2>&1 && fail "running it again made a per-user install too"
menus=$(find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/Tallyvane.lnk' | wc -l)
echo "Start menu entries: $menus; all users' install in $(registry_value "$machine_key" InstallLocation)"
[[ $menus -eq 1 ]] || fail "$menus Start menu entries"
folder=$(installed_folder "$machine_key")
uninstall "$folder"
expect_no_trace "$folder"

step "Installer: a file it did not install survives the uninstall"
install /CurrentUser || fail "the installer failed"
folder=$(installed_folder "$user_key")
echo foreign >"$folder/foreign.dll"
echo foreign >"$folder/platforms/foreign.dll"
uninstall "$folder"
left=$(cd "$folder" 2>/dev/null && find . -type f | LC_ALL=C sort | tr '\n' ' ')
echo "left in the folder: $left"
[[ $left == "./foreign.dll ./platforms/foreign.dll " ]] || fail "the uninstaller left \"$left\""
rm -rf "$folder"
expect_no_trace "$folder"

step "Installer: tallyvane-cli on PATH, on and off"
user_path() { registry_value 'HKCU\Environment' Path; }
# The user's own entries, a variable among them, must come back as they
# were, down to the last semicolon.
original='C:\keep;%SystemRoot%\own;'
wine reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d "$original" /f >/dev/null
install /CurrentUser /AddToPath || fail "the installer failed with /AddToPath"
folder=$(installed_folder "$user_key")
cli_folder="$(registry_value "$user_key" InstallLocation)\\cli"
echo "PATH: $(user_path)"
[[ "$(user_path)" == "$original$cli_folder;" ]] || fail "PATH is not the user's with $cli_folder"
[[ "$(cd "$folder/cli" && ls)" == tallyvane-cli.exe ]] || fail "the PATH folder holds more than tallyvane-cli.exe"
wine reg query 'HKCU\Environment' /v Path | grep -q REG_EXPAND_SZ || fail "PATH is no longer REG_EXPAND_SZ"
found=$(env -u WINEPATH wine cmd /c tallyvane-cli --version 2>&1 | tr -d '\r' | head -1)
echo "tallyvane-cli from PATH: $found"
[[ $found == "tallyvane-cli "* ]] || fail "tallyvane-cli is not found on PATH"
install /CurrentUser || fail "the installer failed run again"
[[ "$(user_path)" == "$original$cli_folder;" ]] || fail "running it again without /AddToPath changed PATH"
install /CurrentUser /AddToPath=0 || fail "the installer failed with /AddToPath=0"
[[ "$(user_path)" == "$original" ]] || fail "/AddToPath=0 left PATH as \"$(user_path)\""
[[ ! -e "$folder/cli" ]] || fail "/AddToPath=0 left the PATH folder"
install /CurrentUser /AddToPath || fail "the installer failed with /AddToPath"
uninstall "$folder"
echo "PATH after the uninstall: $(user_path)"
[[ "$(user_path)" == "$original" ]] || fail "the uninstall left PATH as \"$(user_path)\""
expect_no_trace "$folder"
# A PATH longer than the installer's strings would come back cut short:
# it must stay as it is, and the install not happen.
long="C:\\keep$(printf ';C:\\%s' $(seq 100 240))"
wine reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d "$long" /f >/dev/null
status=0
install /CurrentUser /AddToPath || status=$?
echo "/AddToPath with a PATH of ${#long} characters: status $status"
[[ $status -ne 0 ]] || fail "the installer reported success with a PATH it cannot change"
[[ "$(user_path)" == "$long" ]] || fail "the installer changed a PATH too long for it"
wine reg query "$user_key" >/dev/null 2>&1 && fail "the installer installed with a PATH it cannot change"
wine reg delete 'HKCU\Environment' /v Path /f >/dev/null 2>&1 || true
# PATH comes back as it was in type too: none at all when there was none,
# and a REG_SZ one still REG_SZ.
path_type() { wine reg query 'HKCU\Environment' /v Path 2>/dev/null | tr -d '\r' | grep -o 'REG_[A-Z_]*' || true; }
for before in none 'REG_SZ C:\keep;C:\own'; do
    if [[ $before != none ]]; then
        wine reg add 'HKCU\Environment' /v Path /t "${before%% *}" /d "${before#* }" /f >/dev/null
    fi
    install /CurrentUser /AddToPath || fail "the installer failed with /AddToPath"
    # No Path value at all: reg query fails, which is no failure here.
    on="$(path_type) $(user_path || true)"
    folder=$(installed_folder "$user_key")
    uninstall "$folder"
    after="$(path_type) $(user_path || true)"
    [[ -n $after && $after != ' ' ]] || after=none
    echo "PATH $before: with tallyvane-cli $on; after the uninstall $after"
    expected_on="REG_EXPAND_SZ $cli_folder"
    [[ $before == none ]] || expected_on="$before;$cli_folder"
    [[ $on == "$expected_on" ]] || fail "PATH $before became \"$on\" with tallyvane-cli, not \"$expected_on\""
    [[ $after == "$before" ]] || fail "PATH $before came back as \"$after\""
    expect_no_trace "$folder"
done
wine reg delete 'HKCU\Environment' /v Path /f >/dev/null 2>&1 || true

step "Whole glyphs and border lines at 100, 125, 150 and 200 % on the Windows platform"
# Qt picks its font engine by the scale, so each is drawn at its own.
for percent in 100 125 150 200; do
    set_scale $percent
    glyphs=$win/glyphstrokes-$percent.log
    timeout 120 wine "$win/glyphstrokes.exe" >"$glyphs" 2>&1 </dev/null || fail "strokes lost at $percent %"
    tr -d '\r' <"$glyphs" | grep ' font ' || true
    borders=$win/borderlines-$percent.log
    timeout 120 wine "$win/borderlines.exe" >"$borders" 2>&1 </dev/null || fail "border lines missing at $percent %"
    tr -d '\r' <"$borders" | grep -v '^QStandardPaths' || true
done

step "Screenshots of the three windows under Wine at 100, 125 and 150 %"
# Wine draws the frames and captions itself in its desktop, as Windows
# would; without a window manager the desktop fills the screen.
kill $window_manager 2>/dev/null || true
wait $window_manager 2>/dev/null || true
wine reg delete 'HKCU\Software\Wine\Explorer' /v Desktop /f >/dev/null 2>&1 || true
shots=$win/screenshots
mkdir -p "$shots"
for percent in 100 125 150; do
    set_scale $percent
    tour=$shots/tour-$percent.log
    timeout 120 wine explorer /desktop=Tallyvane,1600x1100 "$win/windowstour.exe" >"$tour" 2>&1 &
    tour_pid=$!
    for _ in $(seq 600); do
        grep -q shown "$tour" && break
        sleep 0.1
    done
    shot=$shots/windows-$percent.png
    if grep -q shown "$tour" && xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$shot"; then
        echo "$percent %: $(grep 'layout factor' "$tour" | tr -d '\r'); saved $shot"
    else
        cat "$tour"
        fail "no screenshot at $percent %"
    fi
    kill "$tour_pid" 2>/dev/null || true
    wait "$tour_pid" 2>/dev/null || true
done
set_scale
cp "$shots/windows-100.png" "$shots/windows-under-wine.png"

finish_step
echo
echo "test-windows: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
