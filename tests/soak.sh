#!/usr/bin/env bash
# Soak of the test command: runs `./tessel test` RUNS times (default 20) at full
# parallelism beside a CPU load of its own, then prints `N runs, K failed` and
# the tests that failed, with how often. Not part of CI.
#   tests/soak.sh [RUNS] [--load BURNERS] [--new-prefix] [-- TEST_ARGS...]
# The load is BURNERS busy processes (default: half the processors), each ended
# after at most two hours and all of them when the soak ends. With --new-prefix
# every run starts in a new Wine prefix made from a new template, as a first run does, which keeps the
# Wine server busier. Every run's output is kept in the build tree, under
# logs/soak/. TEST_ARGS go to every `./tessel test` (e.g. `-- --arch x64 -R de_DE`).
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(realpath -m -- "${TESSEL_BUILD:-$ROOT/build}")
SOAK_LOGS=$BUILD/logs/soak
LOAD_LIMIT=2h

runs=20
new_prefix=false
burners=$(($(nproc) / 2 > 0 ? $(nproc) / 2 : 1))
test_args=()
while [ $# -gt 0 ]; do
    case "$1" in
        --load) burners=$2; shift 2 ;;
        --new-prefix) new_prefix=true; shift ;;
        [0-9]*) runs=$1; shift ;;
        --) shift; test_args=("$@"); break ;;
        *) echo "usage: $0 [RUNS] [--load BURNERS] [--new-prefix] [-- TEST_ARGS...]" >&2; exit 2 ;;
    esac
done

load_pids=()

start_load() {
    local i
    for ((i = 0; i < burners; i++)); do
        timeout "$LOAD_LIMIT" bash -c 'while :; do :; done' &
        load_pids+=($!)
    done
}

stop_load() {
    [ ${#load_pids[@]} -eq 0 ] && return 0
    kill "${load_pids[@]}" 2>/dev/null || true
    wait "${load_pids[@]}" 2>/dev/null || true
    load_pids=()
}

# The names of the tests that the test command lists as failed in a run's output,
# each with the way it failed, e.g. "Posting.EachPost... (Exception: SegFault)".
failed_tests() {
    sed -n '/^tessel: failed in /,/^tessel: / s/^  \([^ ].*\)$/\1/p' "$1"
}

main() {
    mkdir -p "$SOAK_LOGS"
    trap stop_load EXIT
    start_load
    echo "soak: $runs runs of ./tessel test${test_args[*]:+ ${test_args[*]}} beside $burners busy processes$($new_prefix && echo ', each in a new prefix'); logs in $SOAK_LOGS"
    local run failed=0 log status failures=()
    for ((run = 1; run <= runs; run++)); do
        log=$SOAK_LOGS/run-$run.log
        status=0
        if $new_prefix; then
            # Under the build tree's lock, so that no other run loses its prefix.
            # shellcheck disable=SC2016
            mkdir -p "$BUILD" && flock "$BUILD/tessel.lock" sh -c 'rm -rf "$1"/*/wineprefix "$1"/wine-templates' sh "$BUILD"
        fi
        "$ROOT/tessel" test "${test_args[@]}" </dev/null >"$log" 2>&1 || status=$?
        if [ "$status" -eq 0 ]; then
            echo "run $run: passed"
            continue
        fi
        failed=$((failed + 1))
        local tests
        tests=$(failed_tests "$log")
        if [ -z "$tests" ]; then
            tests="(no failing test named: exit status $status, see $log)"
        fi
        echo "run $run: failed: $(echo "$tests" | paste -sd ';' - | sed 's/;/; /g')"
        mapfile -t -O "${#failures[@]}" failures <<<"$tests"
    done
    stop_load
    echo "$runs runs, $failed failed"
    if [ "$failed" -gt 0 ]; then
        echo "failing tests (runs):"
        printf '%s\n' "${failures[@]}" | sort | uniq -c | sort -rn
    fi
    [ "$failed" -eq 0 ]
}

main
