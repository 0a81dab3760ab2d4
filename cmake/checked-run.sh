#!/usr/bin/env bash
# checked-run.sh ADDR2LINE OBJDUMP PROGRAM [ARGS...]: runs a Windows program of a checked build
# under Wine (the caller has set the prefix) with Wine's heap error reports on, and fails the
# run when the program traps or damages a heap:
# - the prefix's global flag (set by the test command) turns on the heap's tail, free and
#   parameter checks; the channels below make Wine report what they find ("err:heap",
#   "warn:heap": a damaged block, a freed block written to, a block freed twice);
# - every GoogleTest program of the build validates each heap at the end of each test and
#   reports an unhandled exception as "checked: fault CODE at MODULE+OFFSET"
#   (tests/support/CheckedRun.cpp); other programs leave Wine's own "Unhandled ... at address";
# - either address is turned into a function and source line with ADDR2LINE.
# The program's output passes through unchanged; the verdict follows it on stderr as
# "checked: TEST: ...", TEST being the GoogleTest filter or else the program.
set -uo pipefail

addr2line=$1 objdump=$2
shift 2
export WINEDEBUG=-all,err+heap,warn+heap

test_name=$1
for argument in "$@"; do
    case "$argument" in
        --gtest_filter=*) test_name=${argument#--gtest_filter=} ;;
    esac
done

log=$(mktemp)
trap 'rm -f "$log"' EXIT

status=0
exec {stderr}>&2
exec 2> >(tee "$log" >&"$stderr")
tee_pid=$!
"$(dirname "$0")/wine.sh" "$@" || status=$?
exec 2>&"$stderr"
# The copy of stderr ends when the last writer has gone; a process that the program left
# running may hold it longer, and what it writes later is no verdict on this program.
for ((pause = 0; pause < 50; pause++)); do
    kill -0 "$tee_pid" 2>/dev/null || break
    sleep 0.1
done

say() {
    printf 'checked: %s: %s\n' "$test_name" "$*" >&2
}

# unix_path WINDOWS_PATH: the file of a Windows path of the prefix (Z: is the Unix root).
unix_path() {
    case "$1" in
        [Zz]:\\*) local path=${1:2}; printf '%s\n' "${path//\\//}" ;;
        *) "$(dirname "$0")/wine.sh" 'C:\windows\system32\winepath.exe' -u "$1" 2>/dev/null </dev/null | tr -d '\r' ;;
    esac
}

image_base() {
    "$objdump" -p "$1" 2>/dev/null | awk '$1 == "ImageBase" && !found { print $2; found = 1 }'
}

image_size() {
    "$objdump" -p "$1" 2>/dev/null | awk '$1 == "SizeOfImage" && !found { print $2; found = 1 }'
}

# source_line FILE ADDRESS: the function and line of ADDRESS (a virtual address of FILE).
source_line() {
    "$addr2line" -f -C -i -p -e "$1" "$(printf '0x%x' "$2")" 2>/dev/null | sed 's/^/    /'
}

# module_at ADDRESS: the program or a DLL beside it whose image, at its preferred base, holds
# ADDRESS (Wine loads an image there when the range is free).
module_at() {
    local program file base size
    program=$(unix_path "$1") || program=$1
    [ -f "$program" ] || program=$(command -v "$program" 2>/dev/null) || return 1
    for file in "$program" "$(dirname "$program")"/*.dll; do
        [ -f "$file" ] || continue
        base=$(image_base "$file") size=$(image_size "$file")
        [ -n "$base" ] && [ -n "$size" ] || continue
        if (( 0x$base <= $2 && $2 < 0x$base + 0x$size )); then
            printf '%s\n' "$file"
            return 0
        fi
    done
    return 1
}

# report_faults PROGRAM: the faults of the log, with their source lines; fails when there are none.
# A program's own report gives the module and offset; Wine's report, for programs without one,
# the address alone.
report_faults() {
    local program=$1 line file base address
    if grep -q '^checked: fault ' "$log"; then
        while IFS= read -r line; do
            line=${line%$'\r'}
            [[ $line =~ ^checked:\ fault\ (0x[0-9A-Fa-f]+)\ at\ (.*)\+(0x[0-9A-Fa-f]+)$ ]] || continue
            say "fault ${BASH_REMATCH[1]} at ${BASH_REMATCH[2]}+${BASH_REMATCH[3]}"
            file=$(unix_path "${BASH_REMATCH[2]}") && base=$(image_base "$file") && [ -n "$base" ] &&
                source_line "$file" $((0x$base + BASH_REMATCH[3])) >&2
        done <"$log"
        return 0
    fi
    grep -q '^wine: Unhandled ' "$log" || return 1
    while IFS= read -r line; do
        line=${line%$'\r'}
        [[ $line =~ ^wine:\ Unhandled\ (.*)\ at\ address\ ([0-9A-Fa-f]+) ]] || continue
        address=$((0x${BASH_REMATCH[2]}))
        say "unhandled ${BASH_REMATCH[1]} at address ${BASH_REMATCH[2]}"
        if file=$(module_at "$program" "$address"); then
            source_line "$file" "$address" >&2
        fi
    done <"$log"
}

verdict=$status
if report_faults "$1"; then
    [ "$verdict" -ne 0 ] || verdict=1
fi
if grep -q -e ':heap:' -e '^checked: a heap is damaged' "$log"; then
    say "Wine's heap checks reported an error (the lines with \":heap:\" above)"
    [ "$verdict" -ne 0 ] || verdict=1
fi
if [ "$verdict" -ne 0 ] && [ "$status" -eq 0 ]; then
    say "the program ended with 0; the run fails for the fault above"
elif [ "$status" -ne 0 ]; then
    say "the program ended with exit code $status"
fi
exit "$verdict"
