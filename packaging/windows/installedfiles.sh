#!/usr/bin/env bash
# Writes the uninstaller's part of installer.nsi: a Delete for each file the
# stage holds, then an RMDir for each of its folders, deepest first, so that
# the uninstaller removes what was installed and nothing else.
#   installedfiles.sh STAGE OUT.nsh
set -euo pipefail
cd "$1"
{
    find . -type f | LC_ALL=C sort | sed 's|^\./||; s|/|\\|g; s|.*|  Delete "$INSTDIR\\&"|'
    find . -mindepth 1 -type d | LC_ALL=C sort -r | sed 's|^\./||; s|/|\\|g; s|.*|  RMDir "$INSTDIR\\&"|'
} >"$2"
