#!/usr/bin/env bash
# Start-up figures of the real program against a bare Qt window, on a
# private X server of its own.
set -euo pipefail
build_dir=${1:-build/release}
runs=${RUNS:-15}
source "$(dirname "$0")/../scripts/privatex.sh"

"$build_dir/bench/startuptimer" "$runs" \
    "tallyvane=$build_dir/app/tallyvane" "bare=$build_dir/bench/barewindow" \
    "bare+button=$build_dir/bench/barebutton"
