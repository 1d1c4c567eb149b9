#!/usr/bin/env bash
# Usage: tests/minigmp/check.sh
#
# Holds MPFR on mini-gmp, which the web edition links, against MPFR on the
# full GMP: scripts/deps.sh builds it natively with 64-bit and with 32-bit
# limbs (each kept only once MPFR's own tests pass), and the MPFR calls of
# the power code must give the same bits on every argument of mpfrcalls.cpp.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=$root/build/minigmp
mkdir -p "$out"

g++ -std=c++20 -O2 -Wall -Wextra -o "$out/mpfrcalls-gmp" "$here/mpfrcalls.cpp" $(pkg-config --cflags --libs mpfr)
"$out/mpfrcalls-gmp" >"$out/gmp.txt"
status=0
for target in mini-gmp mini-gmp32; do
    bash "$root/scripts/deps.sh" "$target" "$out/$target.cmake"
    prefix=$(sed -n 's/^set(TALLYVANE_MPFR_PREFIX "\(.*\)")$/\1/p' "$out/$target.cmake")
    grep -E '^# (TOTAL|PASS|SKIP|FAIL|ERROR):' "$prefix/mpfr-check.log" | tr '\n' ' ' | sed "s/^/$target, MPFR's tests: /"
    echo
    g++ -std=c++20 -O2 -Wall -Wextra -o "$out/mpfrcalls-$target" "$here/mpfrcalls.cpp" \
        -I"$prefix/include" "$prefix/lib/libmpfr.a"
    "$out/mpfrcalls-$target" >"$out/$target.txt" 2>/dev/null
    if cmp -s "$out/gmp.txt" "$out/$target.txt"; then
        echo "$target: the same bits as the full GMP on $(wc -l <"$out/gmp.txt") calls"
    else
        echo "$target: differs from the full GMP:" >&2
        diff "$out/gmp.txt" "$out/$target.txt" | head -n 20 >&2
        status=1
    fi
done
exit $status
