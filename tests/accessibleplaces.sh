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
# Waits, for a slow machine under load, until a command succeeds; says
# what never came if it does not within the deadline.
#   await WHAT COMMAND...
await() {
    local what=$1 end=$((SECONDS + 15))
    shift
    until "$@" >/dev/null 2>&1; do
        if ((SECONDS > end)); then
            echo "accessibleplaces: $what not up within 15 s" >&2
            exit 1
        fi
        sleep 0.1
    done
}
# The window manager in charge before the window appears, as on a desktop.
await "the window manager" bash -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'"
# Asking for its address starts the accessibility bus, as a session does;
# the registry, which the program registers with, is started by the first
# to ask for it, and is asked for here so that it is there before the
# program.
await "the accessibility bus" dbus-send --session --print-reply --dest=org.a11y.Bus \
    /org/a11y/bus org.a11y.Bus.GetAddress
await "the accessibility registry" /usr/bin/python3 -c '
import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi
Atspi.get_desktop(0).get_child_count()'
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" &
program_pid=$!
/usr/bin/python3 "$here/accessibleplaces.py"
