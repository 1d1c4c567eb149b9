#!/usr/bin/env bash
# Renders the windows to PNG files on a private X server with a window
# manager, as a user's desktop would show them.
#   screenshots.sh BUILD_DIR FOLDER
set -euo pipefail
build_dir=$1
folder=$2
mkdir -p "$folder"
PRIVATE_X_SCREEN=1600x1000x24
source "$(dirname "$0")/privatex.sh"
openbox >/dev/null 2>&1 &
sleep 0.5
"$build_dir/generators/screenshots" "$folder"
