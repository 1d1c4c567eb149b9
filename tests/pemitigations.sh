#!/usr/bin/env bash
# Every program and library of the Windows packages, read from its PE
# header: loaded at a random address (DYNAMIC_BASE, with the relocations
# that needs, anywhere in the 64-bit space on x64: HIGH_ENTROPY_VA) and with
# its data not executable (NX_COMPAT).
#   pemitigations.sh FILE... [--fixed-base FILE...]
# FILE is an .exe, a .dll or a .zip of them. Those after --fixed-base need
# only NX_COMPAT: the installer, whose stub the installer compiler rewrites
# and therefore ships without relocations, so that it loads at its fixed
# address whatever its header claims.
set -euo pipefail
objdump=x86_64-w64-mingw32-objdump
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT

files=()
for given in "$@"; do
    if [[ $given == --fixed-base ]]; then
        fixed_from=${#files[@]}
        continue
    fi
    if [[ $given == *.zip ]]; then
        archive=$(realpath "$given")
        folder=$unpacked/$(basename "$given")
        mkdir -p "$folder"
        (cd "$folder" && cmake -E tar xf "$archive")
        before=${#files[@]}
        while IFS= read -r -d '' file; do
            files+=("$file")
        done < <(find "$folder" -type f \( -iname '*.exe' -o -iname '*.dll' \) -print0 | sort -z)
        ((${#files[@]} > before)) || { echo "$given holds no .exe or .dll"; exit 1; }
    else
        files+=("$given")
    fi
done

bad=0
for i in "${!files[@]}"; do
    file=${files[i]}
    name=${file#"$unpacked"/}
    header=$("$objdump" -p "$file")
    characteristics=$(sed -n 's/^DllCharacteristics\s*\([0-9a-fA-F]*\).*/\1/p' <<<"$header")
    magic=$(sed -n 's/^Magic\s*\([0-9a-fA-F]*\).*/\1/p' <<<"$header")
    relocations=$(sed -n 's/^Entry 5 [0-9a-fA-F]* \([0-9a-fA-F]*\) Base Relocation Directory.*/\1/p' <<<"$header")
    if [[ -z $characteristics || -z $magic ]]; then
        echo "$name: no PE optional header"
        bad=1
        continue
    fi
    # 0x0040 DYNAMIC_BASE, 0x0100 NX_COMPAT, 0x0020 HIGH_ENTROPY_VA (PE32+
    # only, magic 020b).
    needed=$((0x0140 | (16#$magic == 0x20b ? 0x0020 : 0)))
    relocatable=1
    if [[ -n ${fixed_from:-} ]] && ((i >= fixed_from)); then
        needed=0x0100
        relocatable=0
    fi
    missing=$((needed & ~16#$characteristics))
    lacks=()
    ((missing & 0x0040)) && lacks+=(DYNAMIC_BASE)
    ((missing & 0x0020)) && lacks+=(HIGH_ENTROPY_VA)
    ((missing & 0x0100)) && lacks+=(NX_COMPAT)
    ((relocatable == 0 || 16#${relocations:-0} != 0)) || lacks+=("base relocations")
    if ((${#lacks[@]})); then
        echo "$name: DllCharacteristics $characteristics, lacks ${lacks[*]}"
        bad=1
    else
        echo "$name: DllCharacteristics $characteristics$( ((relocatable)) && echo ", relocations")"
    fi
done
((${#files[@]})) || { echo "no .exe or .dll given"; exit 1; }
((bad == 0)) || exit 1
echo "${fixed_from:-${#files[@]}} programs and libraries load at random addresses with data not" \
    "executable$([[ -n ${fixed_from:-} ]] && echo ", $((${#files[@]} - fixed_from)) at a fixed one")"
