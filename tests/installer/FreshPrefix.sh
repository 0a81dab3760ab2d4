#!/bin/sh
# The installer tests' prefix, made anew for every run: what an earlier run installed or
# registered there would stand in the snapshots that the tests compare.
#   FreshPrefix.sh PREFIX win32|win64
WINEPREFIX=$1
WINEARCH=$2
export WINEPREFIX WINEARCH
if [ -d "$WINEPREFIX" ]; then
    wineserver -k </dev/null >/dev/null 2>&1 || true
    rm -rf "$WINEPREFIX"
fi
exec "$(dirname "$0")/../server/CleanPrefix.sh" start "$WINEPREFIX" "$WINEARCH"
