#!/usr/bin/env bash
# The test command's reading of ctest's output (cmake/ctest-results.awk) over a real ctest run of
# a small project whose tests end in every way ctest knows: passed, failed with a long output and
# with none, skipped, disabled, timed out, not run for a failed fixture, names with dots and a
# name too long for ctest's dot leader; run in parallel, so that results come out of order. Then
# a pattern that matches no test, and a run cut short, as a log that ends in the middle.
set -uo pipefail

AWK=$1
SCRATCH=$(mktemp -d)
trap 'rm -rf "$SCRATCH"' EXIT
failures=0

check() {
    local name=$1 expected=$2 got=$3
    if [ "$got" = "$expected" ]; then
        printf 'ok   %s\n' "$name"
    else
        printf 'FAIL %s:\n  expected: %s\n  got:      %s\n' "$name" "$expected" "$got"
        failures=$((failures + 1))
    fi
}

long=Results.AVeryLongTestNameThatLeavesCtestNoRoomForItsDotLeaderAtAllWhateverTheWidth
mkdir -p "$SCRATCH/project"
cat >"$SCRATCH/project/CMakeLists.txt" <<PROJECT
cmake_minimum_required(VERSION 3.20)
project(results NONE)
enable_testing()
add_test(NAME Results.Passes COMMAND true)
add_test(NAME Results.Dotted.Name.Passes COMMAND true)
add_test(NAME $long COMMAND true)
add_test(NAME Results.FailsTalking COMMAND sh -c "for i in \\\$(seq 1 30); do echo talk \\\$i; done; exit 3")
add_test(NAME Results.FailsSilently COMMAND sh -c "exit 7")
add_test(NAME Results.Skips COMMAND sh -c "echo skipping; exit 4")
set_tests_properties(Results.Skips PROPERTIES SKIP_RETURN_CODE 4)
add_test(NAME Results.Disabled COMMAND true)
set_tests_properties(Results.Disabled PROPERTIES DISABLED TRUE)
add_test(NAME Results.TimesOut COMMAND sleep 30)
set_tests_properties(Results.TimesOut PROPERTIES TIMEOUT 1)
add_test(NAME Results.SetupFails COMMAND sh -c "echo no setup; exit 1")
set_tests_properties(Results.SetupFails PROPERTIES FIXTURES_SETUP broken)
add_test(NAME Results.NeedsSetup COMMAND true)
set_tests_properties(Results.NeedsSetup PROPERTIES FIXTURES_REQUIRED broken)
PROJECT
cmake -S "$SCRATCH/project" -B "$SCRATCH/build" >"$SCRATCH/configure.log" 2>&1 || { cat "$SCRATCH/configure.log"; exit 1; }

ctest --test-dir "$SCRATCH/build" --output-on-failure -j 4 >"$SCRATCH/run.log" 2>&1
awk -v tail_lines=5 -f "$AWK" "$SCRATCH/run.log" >"$SCRATCH/results"
check "counts: passed, failed, skipped, disabled, results, total" "3 5 1 1 10 10" "$(head -n 1 "$SCRATCH/results")"
check "the failing tests, each with how it failed" \
    "Results.FailsSilently (Failed)|Results.FailsTalking (Failed)|Results.NeedsSetup (Not Run)|Results.SetupFails (Failed)|Results.TimesOut (Timeout)" \
    "$(grep -v '^    |' "$SCRATCH/results" | tail -n +2 | sort | paste -sd '|')"
check "the end of a failing test's output, its last lines only" "talk 26|talk 27|talk 28|talk 29|talk 30" \
    "$(sed -n '/^Results.FailsTalking /,/^[^ ]/p' "$SCRATCH/results" | grep -o 'talk [0-9]*' | paste -sd '|')"
check "a failing test without output says so" "    | (no output)" \
    "$(sed -n '/^Results.FailsSilently /{n;p}' "$SCRATCH/results")"
check "a failing fixture's output" "    | no setup" "$(sed -n '/^Results.SetupFails /{n;p}' "$SCRATCH/results")"
check "a test not run names its failed fixture" "    | Failed test dependencies: Results.SetupFails" \
    "$(sed -n '/^Results.NeedsSetup /{n;p}' "$SCRATCH/results")"
check "no passing, skipped or disabled test is reported" "" \
    "$(grep -E "^(Results.Passes|Results.Dotted|$long|Results.Skips|Results.Disabled)" "$SCRATCH/results")"

ctest --test-dir "$SCRATCH/build" -R NoSuchTest >"$SCRATCH/none.log" 2>&1
check "a pattern that matches no test" "0 0 0 0 0 -1" "$(awk -v tail_lines=5 -f "$AWK" "$SCRATCH/none.log" | head -n 1)"

ctest --test-dir "$SCRATCH/build" -R Passes >"$SCRATCH/passes.log" 2>&1
check "a run that passes" "2 0 0 0 2 2" "$(awk -v tail_lines=5 -f "$AWK" "$SCRATCH/passes.log" | head -n 1)"

# Cut after its fourth result: the results printed are fewer than the tests it was to run.
awk '/ Test +#/ && ++n > 4 { exit } { print }' "$SCRATCH/run.log" >"$SCRATCH/cut.log"
check "a run cut short" "4 10" "$(awk -v tail_lines=5 -f "$AWK" "$SCRATCH/cut.log" | head -n 1 | cut -d' ' -f5-)"

[ "$failures" -eq 0 ]
