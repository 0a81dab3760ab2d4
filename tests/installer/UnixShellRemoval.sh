#!/bin/sh
# The package installed and removed as the README says, by `wine msiexec` from a Unix shell
# (in a 64-bit prefix Wine then starts the 32-bit msiexec of syswow64), in the installer tests'
# prefix: afterwards no registry key or value names Tessel, its type library or its classes.
# Each program is started by its full path: MSIEXEC is the one `wine msiexec` starts.
#   UnixShellRemoval.sh <wine runner of the prefix> <msiexec, Windows path> <package, Windows path> <GUID>...
run=$1
msiexec=$2
package=$3
shift 3
reg='C:\windows\system32\reg.exe'
work=$(mktemp -d "${TMPDIR:-/tmp}/tessel-removal.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT

"$run" "$msiexec" /i "$package" /qn </dev/null >"$work/log" 2>&1 || { echo "FAILED: wine msiexec /i"; cat "$work/log"; exit 1; }
"$run" "$reg" query 'HKCR\Tessel.IdMap.1' </dev/null >"$work/log" 2>&1 ||
    { echo "FAILED: the installed package registered no Tessel.IdMap.1"; exit 1; }
"$run" "$msiexec" /x "$package" /qn </dev/null >"$work/log" 2>&1 || { echo "FAILED: wine msiexec /x"; cat "$work/log"; exit 1; }

# Both registry views of the machine and the user's keys, as reg exports them (UTF-16).
names="tessel"
for guid in "$@"; do
    names="$names|$guid"
done
found=0
for key in 'HKLM\Software' 'HKCU\Software'; do
    file=$work/$(echo "$key" | tr '\\' _).reg
    "$run" "$reg" export "$key" 'Z:'"$(echo "$file" | tr / '\\')" /y </dev/null >"$work/log" 2>&1 ||
        { echo "FAILED: reg export $key"; cat "$work/log"; exit 1; }
    if iconv -f UTF-16 -t UTF-8 "$file" | tr -d '\r' | grep -i -E -n "$names" >"$work/left"; then
        echo "FAILED: after wine msiexec /x, $key still names Tessel:"
        head -n 20 "$work/left"
        found=1
    fi
done
[ "$found" -eq 0 ] && echo "no key names Tessel after wine msiexec /x"
exit "$found"
