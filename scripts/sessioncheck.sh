#!/usr/bin/env bash
# The windows in a private headless Wayland session (weston), natively and
# on Xwayland: each run drives OK and About, saves the screen at each step
# to FOLDER, and must end on its own once its windows have been closed.
#   sessioncheck.sh BUILD_DIR FOLDER
set -euo pipefail
build_dir=$(realpath "$1")
folder=$2
mkdir -p "$folder"
folder=$(realpath "$folder")
status=0
run() { # platform name scenario
    # Qt's Wayland input method follows a keyboard the headless compositor
    # does not have; the compose one needs none.
    local code=0
    QT_QPA_PLATFORM=$1 QT_QPA_PLATFORMTHEME= QT_IM_MODULE=compose timeout 60 \
        "$build_dir/tests/sessioncheck" "$folder" "$2" "$3" || code=$?
    if [[ $code -ne 0 ]]; then
        echo "FAILED: $2, $3 (exit status $code; 124: it did not end)"
        status=1
    fi
}
for session in wayland xwayland; do
    (
        [[ $session == xwayland ]] && export PRIVATE_XWAYLAND=1
        source "$(dirname "$0")/privatewayland.sh"
        platform=wayland
        [[ $session == xwayland ]] && platform=xcb
        run "$platform" "$session" ok-about
        run "$platform" "$session" close-startup
        exit $status
    ) || status=1
done
exit $status
