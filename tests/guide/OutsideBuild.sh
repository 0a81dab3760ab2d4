#!/bin/bash
# The minimum host as a host's developer builds it: the SDK of the build installed into a folder
# outside the tree, samples/minimal-host/ configured there with cmake, a toolchain file of its
# own and find_package(Tessel) alone, built, and run in a new Wine prefix in which only the
# SDK's installer package is installed, as the guide says, and its stand-in OxCommon.dll
# registered. Prints the time the outside
# build took and the program's output; fails when a step fails or the output lacks a step.
# The prefix is a copy of the build's template prefix (cmake/wine-prefix.sh).
#   OutsideBuild.sh <build tree> x86|x64 <template prefixes>
set -u
build=$1
arch=$2
templates=$3
case "$arch" in
    x86) processor=i686 winearch=win32 ;;
    x64) processor=x86_64 winearch=win64 ;;
    *) echo "usage: $0 <build tree> x86|x64" >&2; exit 2 ;;
esac
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/tessel-guide-$arch.XXXXXX") || exit 1
export WINEPREFIX=$work/prefix WINEARCH=$winearch WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
cleanup() {
    wineserver -k </dev/null >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAILED: $1" >&2
    [ -f "$work/step.log" ] && tail -n 40 "$work/step.log" >&2
    exit 1
}
step() {
    local what=$1
    shift
    "$@" >"$work/step.log" 2>&1 || fail "$what"
}
windows_path() {
    printf 'Z:%s' "$1" | tr / '\\'
}

sdk=$work/sdk
step "installing the SDK" cmake --install "$build" --prefix "$sdk"
cat >"$work/mingw.cmake" <<TOOLCHAIN
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR $processor)
set(CMAKE_CXX_COMPILER $processor-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER $processor-w64-mingw32-windres)
TOOLCHAIN
started=$(date +%s.%N)
step "configuring the minimum host" cmake -S "$sdk/samples/minimal-host" -B "$work/host-build" \
    -DCMAKE_TOOLCHAIN_FILE="$work/mingw.cmake" -DCMAKE_PREFIX_PATH="$sdk"
step "building the minimum host" cmake --build "$work/host-build"
finished=$(date +%s.%N)
awk -v arch="$arch" -v from="$started" -v to="$finished" \
    'BEGIN { printf "outside build (configure and build, %s): %.1f s\n", arch, to - from }'

# Wine's programs by their full paths, started by the prefix's own loader (cmake/wine.sh).
wine=$here/../../cmake/wine.sh
step "making a new Wine prefix" "$here/../server/CleanPrefix.sh" start "$WINEPREFIX" "$WINEARCH" "$templates"
packages=("$sdk"/Tessel-*-"$arch".msi)
[ "${#packages[@]}" -eq 1 ] && [ -f "${packages[0]}" ] || fail "the SDK holds no single Tessel-<version>-$arch.msi"
step "installing ${packages[0]##*/}" "$wine" 'C:\windows\system32\msiexec.exe' /i "$(windows_path "${packages[0]}")" /qn
step "registering the stand-in OxCommon.dll" "$wine" 'C:\windows\system32\regsvr32.exe' /s \
    "$(windows_path "$sdk/samples/stand-ins/bin/OxCommon.dll")"
"$wine" "$work/host-build/minimal-host.exe" </dev/null >"$work/output" 2>"$work/step.log"
status=$?
tr -d '\r' <"$work/output" >"$work/answers"
cat "$work/answers"
[ "$status" -eq 0 ] || fail "the minimum host ended with $status"

# The steps in their order, each a line of its own: two markups made, the status read back, the
# report of both, the deletion (the metadata then answers E_FAIL) and the report without it, the
# undo and the report of both again, and what the listeners heard.
expected=(
    '^created markup 1 __Markup_Instance_Id__[0-9]+$'
    '^created markup 2 __Markup_Instance_Id__[0-9]+$'
    '^status of markup 1: Done$'
    '^report:$'
    '^Rectangle Cloud,"Door swing clashes with duct",.*,Done,'
    '^Polygon Cloud,"Duct route too low",.*,<None>,'
    '^deleted markup 2: get_Status answers 0x80004005, the document holds 1 instance\(s\)$'
    '^report:$'
    '^Rectangle Cloud,"Door swing clashes with duct",.*,Done,'
    '^restored markup 2: Duct route too low$'
    '^report:$'
    '^Rectangle Cloud,"Door swing clashes with duct",.*,Done,'
    '^Polygon Cloud,"Duct route too low",.*,<None>,'
    '^heard 3 creation\(s\), [1-9][0-9]* modification\(s\), 1 deletion\(s\)$'
)
line=0
for pattern in "${expected[@]}"; do
    found=$(tail -n +$((line + 1)) "$work/answers" | grep -n -m1 -E -- "$pattern" | cut -d: -f1)
    [ -n "$found" ] || fail "the minimum host's output lacks, after line $line, a line matching: $pattern"
    line=$((line + found))
done
# Without the stand-ins beside it, the program, which links the sample viewer and with it the
# toolkit, does not start at all: the loader ends it with STATUS_DLL_NOT_FOUND, whose low byte is
# the Unix exit status under Wine. The guide says both.
mkdir "$work/bare"
cp "$work/host-build/minimal-host.exe" "$work/bare/"
for runtime in "$sdk"/bin/lib*.dll; do
    cp "$runtime" "$work/bare/"
done
"$wine" "$work/bare/minimal-host.exe" </dev/null >"$work/bare-output" 2>&1
status=$?
not_found=$((0xC0000135 & 0xFF))
[ "$status" -eq "$not_found" ] ||
    fail "without the stand-ins the minimum host ended with $status, not $not_found (0xC0000135): $(cat "$work/bare-output")"
guide=$sdk/docs/hosts.md
grep -qF '0xC0000135 (`STATUS_DLL_NOT_FOUND`)' "$guide" && grep -qF "exit status is $not_found" "$guide" ||
    fail "docs/hosts.md does not give the loader's answer 0xC0000135 and the exit status $not_found"
echo "without the stand-ins the minimum host does not start: exit status $status (0xC0000135)"

# The report after the deletion holds the one markup left.
deletion_report=$(sed -n '/^deleted markup/,/^restored markup/p' "$work/answers" | grep -c 'Cloud,')
[ "$deletion_report" -eq 1 ] || fail "the report after the deletion holds $deletion_report markups, not 1"
echo "the minimum host's output holds every step"
