#!/usr/bin/env bash
# The start-up window as assistive technology finds it: on a private X
# server with a window manager and a session bus of its own, with the
# accessibility bus running before the program starts, as in a desktop
# session with a screen reader (accessibleplaces.py reads it).
#   accessibleplaces.sh PROGRAM
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$1
if [[ -z ${TALLYVANE_ACCESSIBLE_SESSION-} ]]; then
    source "$here/../scripts/privatex.sh"
    # Not exec: privatex.sh stops the X server when this script ends.
    TALLYVANE_ACCESSIBLE_SESSION=1 dbus-run-session -- bash "$0" "$@"
    exit
fi
openbox --sm-disable >/dev/null 2>&1 &
window_manager=$!
trap 'kill $program_pid $window_manager 2>/dev/null || true' EXIT
# The window manager in charge before the window appears, as on a desktop.
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
# Asking for its address starts the accessibility bus, as a session does.
for _ in $(seq 50); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
    sleep 0.1
done
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" &
program_pid=$!
/usr/bin/python3 "$here/accessibleplaces.py"
