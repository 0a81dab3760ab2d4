#!/usr/bin/env bash
# ExpectCaught.sh RUNNER PROGRAM TEST [--at SOURCE MARKER] PATTERN...: runs the checker's test
# TEST through the build's RUNNER and passes when that run fails and its output matches every
# PATTERN (extended regular expressions); with --at, it must also name the source line of
# SOURCE that holds MARKER.
set -uo pipefail
runner=$1 program=$2 test=$3
shift 3
patterns=()
if [ "${1:-}" = "--at" ]; then
    line=$(grep -n -F -- "$3" "$2" | head -n 1 | cut -d: -f1)
    [ -n "$line" ] || { echo "no line of $2 holds $3" >&2; exit 2; }
    patterns+=("$(basename "$2"):$line")
    shift 3
fi
patterns+=("$@")

status=0
output=$("$runner" "$program" "--gtest_filter=CheckerFaults.$test" 2>&1) || status=$?
printf '%s\n' "$output"
if [ "$status" -eq 0 ]; then
    echo "expected the checked run of $test to fail, and it passed" >&2
    exit 1
fi
for pattern in "${patterns[@]}"; do
    if ! grep -q -E -- "$pattern" <<<"$output"; then
        echo "the checked run of $test failed (status $status) without naming: $pattern" >&2
        exit 1
    fi
done
echo "caught: $test (status $status)"
