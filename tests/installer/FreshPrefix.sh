#!/bin/sh
# The installer tests' prefix, made anew for every run: what an earlier run installed or
# registered there would stand in the snapshots that the tests compare.
#   FreshPrefix.sh PREFIX win32|win64 TEMPLATES
WINEPREFIX=$1
export WINEPREFIX
if [ -d "$WINEPREFIX" ]; then
    wineserver -k </dev/null >/dev/null 2>&1 || true
    rm -rf "$WINEPREFIX"
fi
exec "$(dirname "$0")/../server/CleanPrefix.sh" start "$WINEPREFIX" "$2" "$3"
