#!/usr/bin/env bash
# bench/review-merge.sh [--arch x86|x64] [MARKUPS]: the review host's merge and
# summary page at size. Two reviewers' documents of MARKUPS markups each
# (10,000 by default) are made with the demo: both share the first half (the
# second reviewer changes the status of half of those), and each adds a half
# of its own, whose instance ids collide. It prints
#   - the merge's time: `--open A --merge B` less `--open A` alone, the least of three runs each;
#   - the summary page of A: its size, and Chromium's time to render it headless (screenshot and DOM).
# Everything runs through ./tessel demo, whose own set-up time the difference takes out.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
arch=()
if [ "${1:-}" = "--arch" ]; then
    arch=(--arch "$2")
    shift 2
fi
markups=${1:-10000}
half=$((markups / 2))
work=$(mktemp -d "${TMPDIR:-/tmp}/tessel-merge-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
# The sessions name their files as the demo sees them under Wine, whose drive Z: is /.
folder="Z:$(printf '%s' "$work" | tr / '\\')"

demo() {
    "$root/tessel" demo "${arch[@]}" "$@"
}

# seconds COMMAND...: the wall time of the command in seconds, its output dropped.
seconds() {
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1 </dev/null || { echo "bench: $* failed" >&2; exit 1; }
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}

least_of_three() {
    local best="" time
    for _ in 1 2 3; do
        time=$(seconds "$@")
        if [ -z "$best" ] || awk -v a="$time" -v b="$best" 'BEGIN { exit !(a < b) }'; then
            best=$time
        fi
    done
    echo "$best"
}

{
    for i in $(seq 1 "$half"); do
        echo "create m$i Text \"Shared markup $i\" alice M-$i \"Level 1 plan\""
    done
    echo "save $folder\\base.json"
    for i in $(seq 1 "$half"); do
        echo "create a$i Text \"First reviewer's markup $i\" alice A-$i \"Level 1 plan\""
    done
    echo "save $folder\\a.json"
} >make-a.tessel
{
    for i in $(seq 1 $((half / 2))); do
        echo "status m$i Done"
    done
    for i in $(seq 1 "$half"); do
        echo "create b$i Text \"Second reviewer's markup $i\" bob B-$i \"North elevation\""
    done
    echo "save $folder\\b.json"
} >make-b.tessel
echo "summary $folder\\a.html" >summary.tessel

echo "bench: making two documents of $markups markups each" >&2
demo make-a.tessel >make-a.log 2>&1
# A second later, so that the second reviewer's markups carry other creation stamps than the first's.
sleep 1
demo --open base.json make-b.tessel >make-b.log 2>&1
demo --open a.json --merge b.json - </dev/null >merge.log 2>&1
grep "  merged " merge.log >&2

opened=$(least_of_three demo --open a.json -)
merged=$(least_of_three demo --open a.json --merge b.json -)
printf 'merge of %s + %s markups: %.2f s (open and merge %.2f s, open alone %.2f s)\n' \
    "$markups" "$markups" "$(awk -v a="$merged" -v b="$opened" 'BEGIN { print a - b }')" "$merged" "$opened"

demo --open a.json summary.tessel >summary.log 2>&1
flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
       --disable-component-update --disable-sync --hide-scrollbars)
if [ "$(id -u)" -eq 0 ]; then
    flags+=(--no-sandbox)
fi
screenshot() {
    local profile
    profile=$(mktemp -d "$work/profile.XXXXXX")
    chromium "${flags[@]}" --user-data-dir="$profile" --window-size=1200,1600 --screenshot="$work/a.png" \
        "file://$work/a.html"
}
dom() {
    local profile
    profile=$(mktemp -d "$work/profile.XXXXXX")
    chromium "${flags[@]}" --user-data-dir="$profile" --dump-dom "file://$work/a.html"
}
printf 'summary page of %s markups: %s bytes; headless Chromium: screenshot %.2f s, DOM %.2f s (least of three)\n' \
    "$markups" "$(stat -c %s a.html)" "$(least_of_three screenshot)" "$(least_of_three dom)"
