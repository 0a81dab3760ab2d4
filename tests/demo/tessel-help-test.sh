#!/usr/bin/env bash
# ./tessel answers help and wrong arguments at once: the usage on standard
# output and status 0 for help, a message, the usage and status 2 for an
# argument it cannot use, and in neither case a build (the build tree it is
# pointed at is never made).
set -uo pipefail

TESSEL=$1
SCRATCH=$(mktemp -d)
trap 'rm -rf "$SCRATCH"' EXIT
export TESSEL_BUILD=$SCRATCH/build
failures=0

# expect NAME STATUS PATTERN ARGUMENTS...: runs ./tessel with the arguments,
# within 10 s, and checks its status, that PATTERN is in its output and that
# nothing was built.
expect() {
    local name=$1 status=$2 pattern=$3 output got
    shift 3
    output=$(timeout 10 "$TESSEL" "$@" 2>&1 </dev/null)
    got=$?
    if [ "$got" -ne "$status" ]; then
        printf 'FAIL %s: status %s, expected %s\n%s\n' "$name" "$got" "$status" "$output"
        failures=$((failures + 1))
    elif ! grep -qF -- "$pattern" <<<"$output"; then
        printf 'FAIL %s: no "%s" in\n%s\n' "$name" "$pattern" "$output"
        failures=$((failures + 1))
    elif [ -e "$TESSEL_BUILD" ]; then
        printf 'FAIL %s: the build tree was made\n' "$name"
        failures=$((failures + 1))
        rm -rf "$TESSEL_BUILD"
    else
        printf 'ok   %s\n' "$name"
    fi
}

expect "--help" 0 "usage: ./tessel COMMAND" --help
expect "help" 0 "./tessel test [--checked] [--arch x86|x64]" help
expect "help demo" 0 "--locale NAME" help demo
expect "demo --help" 0 "--arch x86|x64     the architecture" demo --help
expect "demo --arch x86 --help" 0 "usage: ./tessel demo" demo --arch x86 --help
expect "test --help" 0 "usage: ./tessel test" test --help
expect "test --arch x64 --help" 0 "usage: ./tessel test" test --arch x64 -R Demo --help
expect "sdk --help" 0 "usage: ./tessel sdk" sdk --help
expect "no command" 2 "tessel: expected a command"
expect "unknown command" 2 "tessel: unknown command frob" frob
expect "demo --locale without a name" 2 "tessel: --locale takes a locale name" demo --locale
expect "demo --reviewer without a name" 2 "tessel: --reviewer takes a reviewer's name" demo --reviewer
expect "help demo names --reviewer" 0 "--reviewer NAME    speaks as the reviewer" help demo
expect "demo --open without a file" 2 "tessel: --open takes a saved document" demo --open
expect "demo --open of no file" 2 "tessel: --open: no such file: no-such.json" demo --open no-such.json
expect "demo unknown option" 2 "tessel: unknown option --frob" demo --frob
expect "demo two sessions" 2 "tessel: one session at most" demo - -
expect "demo --arch arm" 2 "tessel: --arch takes x86 or x64, not arm" demo --arch arm
expect "test --arch" 2 "tessel: --arch takes x86 or x64" test --arch
expect "test --checked --arch arm" 2 "tessel: --arch takes x86 or x64, not arm" test --checked --arch arm
expect "sdk two folders" 2 "tessel: one FOLDER at most" sdk a b
expect "stress --help" 0 "usage: ./tessel stress" stress --help
expect "help stress" 0 "--without FAMILIES" help stress
expect "stress --seconds without a number" 2 "tessel: --seconds takes a number" stress --seconds x
expect "stress unknown argument" 2 "tessel: unknown argument --frob" stress --frob
expect "stress --checked --arch arm" 2 "tessel: --arch takes x86 or x64, not arm" stress --checked --arch arm
expect "stress --arch after its arguments" 2 "tessel: --arch goes first" stress --seconds 5 --arch x86
expect "clean --help" 0 "--prefixes         removes only its Wine prefixes" clean --help
expect "help clean" 0 "usage: ./tessel clean" help clean
expect "clean unknown option" 2 "tessel: clean takes --prefixes or nothing, not --frob" clean --frob
expect "test -V --help" 0 "-V, --verbose" test -V --help

[ "$failures" -eq 0 ]
