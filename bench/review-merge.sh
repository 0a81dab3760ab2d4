#!/usr/bin/env bash
# bench/review-merge.sh [--arch x86|x64] [--runs N] [MARKUPS]: the review host's
# merge and summary page at size. Two reviewers' documents of MARKUPS markups
# each (10,000 by default) are made with the demo: both share the first half
# (the second reviewer changes the status of half of those), and each adds a
# half of its own, whose instance ids collide. It prints, each the median of N
# runs (5 by default) with the least and the largest:
#   - the merge's time: `--open A --merge B` less `--open A` alone, beside its
#     floor, `--open M` of the merged document M that it makes (the same
#     document, made the cheapest way);
#   - the same merge into A with its next instance number far below its ids
#     (100,000; such a document opens normally), which a fresh id once stepped
#     down through one number at a time;
#   - the summary page's time: `--open A` with a summary less `--open A` alone;
#   - the time to save the merged document: `--open A --merge B` with a save, less without;
#   - the summary page of A: its size, and Chromium's time to render it headless (screenshot and DOM).
# Everything runs through ./tessel demo, whose own set-up time the difference takes out.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
arch=()
runs=5
while [ $# -gt 1 ]; do
    case "$1" in
    --arch) arch=(--arch "$2") ;;
    --runs) runs=$2 ;;
    *) break ;;
    esac
    shift 2
done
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

# runs COMMAND...: the wall times of N runs of the command, one a line.
runs_of() {
    for _ in $(seq 1 "$runs"); do
        seconds "$@"
        echo
    done
}

# median FILE: "median (least-largest)" of the times in the file.
median() {
    sort -n "$1" | awk '{ t[NR] = $1 } END { m = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2;
        printf "%.2f s (%.2f-%.2f)", m, t[1], t[NR] }'
}

# difference A B: the times of A less the median of B, one a line.
difference() {
    local base
    base=$(sort -n "$2" | awk '{ t[NR] = $1 } END { print NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }')
    awk -v b="$base" '{ printf "%.3f\n", $1 - b }' "$1"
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
echo "save $folder\\merged.json" >save-merged.tessel
demo --open a.json --merge b.json save-merged.tessel >merge.log 2>&1
grep "  merged " merge.log >&2
sed 's/"nextInstanceNumber": [0-9]*/"nextInstanceNumber": 100000/' a.json >a-low.json

runs_of demo --open a.json - >opened.times
runs_of demo --open merged.json - >floor.times
runs_of demo --open a.json --merge b.json - >merged.times
runs_of demo --open a-low.json --merge b.json - >low.times
runs_of demo --open a.json summary.tessel >summary.times
runs_of demo --open a.json --merge b.json save-merged.tessel >saved.times
difference merged.times opened.times >merge.times
difference low.times opened.times >merge-low.times
difference summary.times opened.times >summary-only.times
difference saved.times merged.times >save-merged.times
printf 'merge of %s + %s markups: %s (open and merge %s; floor, open of the merged document, %s; open alone %s)\n' \
    "$markups" "$markups" "$(median merge.times)" "$(median merged.times)" "$(median floor.times)" \
    "$(median opened.times)"
printf 'merge into a document whose next instance number is 100000: %s (open and merge %s)\n' \
    "$(median merge-low.times)" "$(median low.times)"
printf 'summary page of %s markups: %s; save of the merged document: %s\n' \
    "$markups" "$(median summary-only.times)" "$(median save-merged.times)"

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
runs_of screenshot >screenshot.times
runs_of dom >dom.times
printf 'summary page of %s markups: %s bytes; headless Chromium: screenshot %s, DOM %s\n' \
    "$markups" "$(stat -c %s a.html)" "$(median screenshot.times)" "$(median dom.times)"
