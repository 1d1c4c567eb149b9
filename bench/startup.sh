#!/usr/bin/env bash
# Start-up figures of the real program against a bare Qt window, on a
# private X server of its own.
set -euo pipefail
build_dir=${1:-build/release}
runs=${RUNS:-15}

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"${TMPDIR:-/tmp}/tallyvane-xvfb.$$" &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -f "${TMPDIR:-/tmp}/tallyvane-xvfb.$$"' EXIT
for _ in $(seq 100); do
    [[ -s "${TMPDIR:-/tmp}/tallyvane-xvfb.$$" ]] && break
    sleep 0.05
done
export DISPLAY=":$(cat "${TMPDIR:-/tmp}/tallyvane-xvfb.$$")"
export QT_QPA_PLATFORM=xcb
# Qt wants a private runtime folder; without one it complains on every start.
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
trap 'kill $xvfb 2>/dev/null; rm -rf "${TMPDIR:-/tmp}/tallyvane-xvfb.$$" "$XDG_RUNTIME_DIR"' EXIT

"$build_dir/bench/startuptimer" "$runs" \
    "tallyvane=$build_dir/app/tallyvane" "bare=$build_dir/bench/barewindow" \
    "bare+button=$build_dir/bench/barebutton"
