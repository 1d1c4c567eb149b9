#!/usr/bin/env bash
# Renders the windows to PNG files on a private X server with a window
# manager, as a user's desktop would show them.
#   screenshots.sh BUILD_DIR FOLDER
set -euo pipefail
build_dir=$1
folder=$2
mkdir -p "$folder"

display_file=$(mktemp)
runtime_dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$display_file" &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$display_file" "$runtime_dir"' EXIT
for _ in $(seq 100); do
    [[ -s "$display_file" ]] && break
    sleep 0.05
done
export DISPLAY=":$(cat "$display_file")" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$runtime_dir"
openbox >/dev/null 2>&1 &
sleep 0.5
"$build_dir/packaging/screenshots" "$folder"
