#!/usr/bin/env bash
# Builds the .debs, the zip and the installer twice, from two clean clones of
# HEAD at paths of different lengths, each with a dependency cache of its own
# (also at paths of different lengths), and compares their SHA-256 sums.
# So neither the tree's path nor the cache's reaches a package.
#   reproducible-check.sh [WORK-FOLDER]
# Both builds run at once; their logs stay in WORK-FOLDER. The Debian source
# packages already downloaded into the user's cache are copied into each
# clone's, to spare the network; each clone unpacks and builds them itself.
set -euo pipefail
root=$(git rev-parse --show-toplevel)
work=$(realpath -m "${1:-$root/build/reproducible}")
rm -rf "$work"
clones=("$work/a" "$work/second-and-longer/path/b")
caches=("$work/a-cache" "$work/second-and-longer/path/other-cache-of-b")
downloaded=${XDG_CACHE_HOME:-$HOME/.cache}/tallyvane/deps/sources/debian
for i in "${!clones[@]}"; do
    mkdir -p "$(dirname "${clones[$i]}")"
    git clone -q --no-hardlinks "$root" "${clones[$i]}"
    mkdir -p "${caches[$i]}/tallyvane/deps/sources"
    if [[ -d $downloaded ]]; then
        cp -r "$downloaded" "${caches[$i]}/tallyvane/deps/sources/debian"
    fi
done

pids=()
started=$SECONDS
for i in "${!clones[@]}"; do
    XDG_CACHE_HOME=${caches[$i]} make -C "${clones[$i]}" --no-print-directory package windows \
        >"${clones[$i]}.log" 2>&1 &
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
echo "reproducible-check: both builds took $((SECONDS - started)) s"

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

# A path both builds share (the home folder, the tree they were cloned
# from) would come out the same in both: the packages' files are searched
# for those too, as 8-bit and as UTF-16 text. The installer holds the zip's
# files, compressed.
unpacked=$work/unpacked
for clone in "${clones[@]}"; do
    rm -rf "$unpacked"
    mkdir -p "$unpacked"
    for deb in "$clone"/build/release/packages/*.deb; do
        dpkg-deb -x "$deb" "$unpacked/${deb##*/}"
    done
    for zip in "$clone"/build/windows/packages/*.zip; do
        unzip -q "$zip" -d "$unpacked/${zip##*/}"
    done
    while IFS= read -r -d '' file; do
        found=$({ strings -a "$file"; strings -a -el "$file"; } |
            grep -F -e "$HOME/" -e "$root/" -e "$work/" | sort -u | head -5 || true)
        if [[ -n $found ]]; then
            echo "reproducible-check: ${file#"$unpacked"/} of $clone holds the builder's paths:" >&2
            sed 's/^/    /' <<<"$found" >&2
            status=1
        fi
    done < <(find "$unpacked" -type f -print0)
done
rm -rf "$unpacked"
exit $status
