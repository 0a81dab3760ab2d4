#!/bin/sh
# Both architectures' Tessel.dll registered side by side in one 64-bit prefix, each reached by
# ProgID from a client of its own architecture; unregistering one leaves the other working.
# The prefix is this test's own: the suite's registration tests must see one module only.
#   SideBySide.sh PREFIX X86_BIN X64_BIN TEMPLATES
set -u
WINEPREFIX=$1
X86_BIN=$2
X64_BIN=$3
TEMPLATES=$4
WINEARCH=win64
WINEDEBUG=-all
WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
export WINEPREFIX WINEARCH WINEDEBUG WINEDLLOVERRIDES
# The 64-bit client is started by the 64-bit loader; see cmake/wine.sh.
CMAKE_FOLDER=$(cd "$(dirname "$0")/../../../cmake" && pwd)
WINE=$CMAKE_FOLDER/wine.sh

# What the preparation prints goes to a file, kept for its failure message: the services that the
# first program starts must not inherit a pipe.
preparation=$(mktemp "${TMPDIR:-/tmp}/tessel-side-by-side.XXXXXX") || exit 1
trap 'rm -f "$preparation"' EXIT
if ! "$CMAKE_FOLDER/wine-prefix.sh" "$TEMPLATES" "$WINEPREFIX" "$WINEARCH" </dev/null >"$preparation" 2>&1; then
    echo "FAILED: making the prefix $WINEPREFIX:" >&2
    cat "$preparation" >&2
    exit 1
fi
wineserver -p </dev/null >/dev/null 2>&1
trap 'wineserver -k </dev/null >/dev/null 2>&1; rm -f "$preparation"' EXIT
if ! "$WINE" 'C:\windows\system32\cmd.exe' /c exit </dev/null >"$preparation" 2>&1; then
    echo "FAILED: the first program in $WINEPREFIX (cmd /c exit):" >&2
    cat "$preparation" >&2
    exit 1
fi

# regsvr32 ARCH [/u]: the system's regsvr32 of that architecture, run on that build's Tessel.dll.
regsvr32() {
    case "$1" in
        x86) folder=$X86_BIN program='C:\windows\syswow64\regsvr32.exe' ;;
        x64) folder=$X64_BIN program='C:\windows\system32\regsvr32.exe' ;;
    esac
    shift
    printf 'regsvr32 (%s) %s Tessel.dll\n' "$program" "$*"
    if ! (cd "$folder" && "$WINE" "$program" /s "$@" Tessel.dll </dev/null); then
        echo "FAILED: regsvr32 $* of $folder/Tessel.dll" >&2
        exit 1
    fi
}

# expect X86_STATE X64_STATE: what each architecture's client finds (see SideBySideClient.cpp).
expect() {
    "$WINE" "$X86_BIN/side_by_side_client.exe" "$1" </dev/null || { echo "FAILED: x86 client, $1" >&2; exit 1; }
    "$WINE" "$X64_BIN/side_by_side_client.exe" "$2" </dev/null || { echo "FAILED: x64 client, $2" >&2; exit 1; }
}

expect gone gone
regsvr32 x64
regsvr32 x86
expect registered registered
regsvr32 x86 /u
expect unregistered registered
regsvr32 x86
expect registered registered
regsvr32 x64 /u
expect registered unregistered
regsvr32 x86 /u
expect gone gone
