#!/usr/bin/env bash
# Builds the .debs, the zip and the installer twice, from two clean clones of
# HEAD at paths of different lengths, and compares their SHA-256 sums.
#   reproducible-check.sh [WORK-FOLDER]
# Both builds run at once; their logs stay in WORK-FOLDER.
set -euo pipefail
root=$(git rev-parse --show-toplevel)
work=$(realpath -m "${1:-$root/build/reproducible}")
rm -rf "$work"
clones=("$work/a" "$work/second-and-longer/path/b")
for clone in "${clones[@]}"; do
    mkdir -p "$(dirname "$clone")"
    git clone -q --no-hardlinks "$root" "$clone"
done

pids=()
for clone in "${clones[@]}"; do
    make -C "$clone" --no-print-directory package windows >"$clone.log" 2>&1 &
    pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do
    if ! wait "${pids[$i]}"; then
        echo "reproducible-check: the build in ${clones[$i]} failed; see ${clones[$i]}.log" >&2
        failed=1
    fi
done
((failed == 0)) || exit 1

status=0
for sums in build/release/packages/SHA256SUMS build/windows/packages/SHA256SUMS; do
    first=${clones[0]}/$sums
    second=${clones[1]}/$sums
    if [[ ! -s $first || ! -s $second ]]; then
        echo "reproducible-check: $sums is missing" >&2
        status=1
    elif cmp -s "$first" "$second"; then
        sed 's/^/same  /' "$first"
    else
        echo "reproducible-check: the packages differ:" >&2
        diff "$first" "$second" >&2 || true
        status=1
    fi
done
exit $status
