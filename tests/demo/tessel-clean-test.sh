#!/usr/bin/env bash
# ./tessel clean over a build tree laid out as a run leaves it: --prefixes takes every Wine prefix
# and template away and keeps the builds; without options everything but the lock file goes.
set -uo pipefail

TESSEL=$1
SCRATCH=$(mktemp -d)
trap 'rm -rf "$SCRATCH"' EXIT
export TESSEL_BUILD=$SCRATCH/build
failures=0

check() {
    if [ "$2" = "$3" ]; then
        printf 'ok   %s\n' "$1"
    else
        printf 'FAIL %s:\n  expected: %s\n  got:      %s\n' "$1" "$2" "$3"
        failures=$((failures + 1))
    fi
}

for prefix in x86/wineprefix x86/tests/server/clean-prefix x64/demo-prefix wine-templates/win32 wine-templates/win64; do
    mkdir -p "$TESSEL_BUILD/$prefix/drive_c"
    : >"$TESSEL_BUILD/$prefix/system.reg"
done
mkdir -p "$TESSEL_BUILD/x86/bin" "$TESSEL_BUILD/logs"
: >"$TESSEL_BUILD/x86/bin/Tessel.dll"
: >"$TESSEL_BUILD/logs/build-x86.log"

output=$(timeout 60 "$TESSEL" clean --prefixes 2>&1 </dev/null)
check "clean --prefixes ends with 0" 0 "$?"
check "clean --prefixes leaves no prefix" "" "$(cd "$TESSEL_BUILD" && find . -name system.reg | sort)"
check "clean --prefixes leaves no template folder" "no" "$([ -e "$TESSEL_BUILD/wine-templates" ] && echo yes || echo no)"
check "clean --prefixes keeps the builds" "yes" "$([ -f "$TESSEL_BUILD/x86/bin/Tessel.dll" ] && echo yes || echo no)"
check "clean --prefixes says so" "1" "$(grep -c 'removed the Wine prefixes of' <<<"$output")"

output=$(timeout 60 "$TESSEL" clean 2>&1 </dev/null)
check "clean ends with 0" 0 "$?"
check "clean leaves the lock file alone" "./tessel.lock" "$(cd "$TESSEL_BUILD" && find . -mindepth 1 | sort | paste -sd ' ')"

[ "$failures" -eq 0 ]
