#!/usr/bin/env bash
# Start-up figures of the real program against a bare Qt window with one
# labelled button, on a private X server of its own: two runs of ROUNDS
# rounds each, the programs alternating within every round, and the marked
# twin of the program breaking its time down by start step.
set -euo pipefail
build_dir=${1:-build/release}
rounds=${ROUNDS:-21}
source "$(dirname "$0")/../scripts/privatex.sh"

for run in 1 2; do
    echo "start-up, run $run of 2:"
    "$build_dir/bench/startuptimer" --target=bare+button:1.15 "$rounds" \
        "tallyvane=$build_dir/app/tallyvane" "bare+button=$build_dir/bench/barebutton" \
        "bare=$build_dir/bench/barewindow" "marked=$build_dir/bench/markedstartup"
done
