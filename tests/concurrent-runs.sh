#!/usr/bin/env bash
# Two runs of the test command at once, as two people (or a person and CI) start them:
#   1. two `./tessel test` in one build tree, started together: one waits for the other and
#      says so, then runs; both pass and each names its counts (no suite cut short);
#   2. two in separate build trees (the tree and OTHER): neither waits, both pass. The first use
#      builds OTHER during its run, so that the two suites overlap from the second use on.
# Each run's output is kept in the build tree, under logs/concurrent/. Not part of CI: each run
# builds and runs its suites (with a small -R by default; TEST_ARGS replace it).
#   tests/concurrent-runs.sh [--other-tree OTHER] [-- TEST_ARGS...]
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(realpath -m -- "${TESSEL_BUILD:-$ROOT/build}")
other=$BUILD-other
test_args=(--arch x86 -R 'TesselScript|Guide|server_clean_prefix')
while [ $# -gt 0 ]; do
    case "$1" in
        --other-tree) other=$(realpath -m -- "$2"); shift 2 ;;
        --) shift; test_args=("$@"); break ;;
        *) echo "usage: $0 [--other-tree OTHER] [-- TEST_ARGS...]" >&2; exit 2 ;;
    esac
done
LOGS=$BUILD/logs/concurrent
mkdir -p "$LOGS"
failures=0

# together NAME TREE_A TREE_B: starts `./tessel test` in both trees at once and waits for both.
together() {
    local name=$1 a b
    TESSEL_BUILD=$2 "$ROOT/tessel" test "${test_args[@]}" </dev/null >"$LOGS/$name-1.log" 2>&1 &
    a=$!
    TESSEL_BUILD=$3 "$ROOT/tessel" test "${test_args[@]}" </dev/null >"$LOGS/$name-2.log" 2>&1 &
    b=$!
    STATUS_1=0 STATUS_2=0
    wait "$a" || STATUS_1=$?
    wait "$b" || STATUS_2=$?
}

# verdict NAME RUN STATUS: a run passed when it ended with 0 and its closing line counts no failure.
verdict() {
    local log=$LOGS/$1-$2.log
    if [ "$3" -ne 0 ] || ! tail -n 1 "$log" | grep -qE '^tessel: [1-9][0-9]* passed, 0 failed'; then
        echo "FAIL $1: run $2 ended with $3; the end of $log:"
        tail -n 20 "$log" | sed 's/^/  | /'
        failures=$((failures + 1))
    fi
}

waited() {
    grep -c 'waiting for the other run' "$LOGS/$1-$2.log" || true
}

echo "concurrent: two runs in $BUILD (ctest ${test_args[*]})"
together one-tree "$BUILD" "$BUILD"
verdict one-tree 1 "$STATUS_1"
verdict one-tree 2 "$STATUS_2"
waits=$(($(waited one-tree 1) + $(waited one-tree 2)))
if [ "$waits" -ne 1 ]; then
    echo "FAIL one-tree: $waits runs said they waited for the other, not 1"
    failures=$((failures + 1))
fi
echo "concurrent: one tree: exit statuses $STATUS_1 and $STATUS_2, $waits waited"

echo "concurrent: one run in $BUILD, one in $other"
together two-trees "$BUILD" "$other"
verdict two-trees 1 "$STATUS_1"
verdict two-trees 2 "$STATUS_2"
waits=$(($(waited two-trees 1) + $(waited two-trees 2)))
if [ "$waits" -ne 0 ]; then
    echo "FAIL two-trees: $waits runs waited, though their trees differ"
    failures=$((failures + 1))
fi
echo "concurrent: two trees: exit statuses $STATUS_1 and $STATUS_2, $waits waited"

[ "$failures" -eq 0 ] && echo "concurrent: passed" || echo "concurrent: $failures failures (logs in $LOGS)"
[ "$failures" -eq 0 ]
