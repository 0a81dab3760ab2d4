#!/bin/bash
# A sample of the SDK as a host's developer builds it: the SDK of the build installed into a
# folder outside the tree, samples/<sample>/ configured there with cmake, a toolchain file of its
# own and find_package(Tessel) alone, built, and its program run in a new Wine prefix. Prints the time the
# outside build took and the program's output; fails when a step fails or the output is not
# what the expectations file says. The prefix is a copy of the build's template prefix
# (cmake/wine-prefix.sh), in which only the SDK's installer package is installed, as the guide
# says, and the SDK's stand-in OxCommon.dll registered. That file is read by this script: it sets `expected`, the
# patterns of the lines the output holds in their order, and may define `check_answers`, further
# checks of the output in "$work/answers" that call `fail`.
#   OutsideBuild.sh <build tree> x86|x64 <sample> <program> <expectations file> <template prefixes>
set -u
build=$1
arch=$2
sample=$3
program=$4
expectations=$5
templates=$6
case "$arch" in
    x86) processor=i686 winearch=win32 ;;
    x64) processor=x86_64 winearch=win64 ;;
    *) echo "usage: $0 <build tree> x86|x64 <sample> <program> <expectations file> <template prefixes>" >&2; exit 2 ;;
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
step "configuring $sample" cmake -S "$sdk/samples/$sample" -B "$work/host-build" \
    -DCMAKE_TOOLCHAIN_FILE="$work/mingw.cmake" -DCMAKE_PREFIX_PATH="$sdk"
step "building $sample" cmake --build "$work/host-build"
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
"$wine" "$work/host-build/$program.exe" </dev/null >"$work/output" 2>"$work/step.log"
status=$?
tr -d '\r' <"$work/output" >"$work/answers"
cat "$work/answers"
[ "$status" -eq 0 ] || fail "$program ended with $status"

expected=()
check_answers() { :; }
source "$expectations"
line=0
for pattern in "${expected[@]}"; do
    found=$(tail -n +$((line + 1)) "$work/answers" | grep -n -m1 -E -- "$pattern" | cut -d: -f1)
    [ -n "$found" ] || fail "the output of $program lacks, after line $line, a line matching: $pattern"
    line=$((line + found))
done
check_answers
echo "the output of $program holds every step"
