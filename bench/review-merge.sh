#!/usr/bin/env bash
# bench/review-merge.sh [--arch x86|x64] [MARKUPS]: the review host's merge and
# summary page at size. Two reviewers' documents of MARKUPS markups each
# (10,000 by default) are made with the demo: both share the first half (the
# second reviewer changes the status of half of those), and each adds a half
# of its own, whose instance ids collide. It prints, each time as the median of
# five runs with their spread (least to most):
#   - the merge's time: `--open A --merge B` against its floor, `--open M` of
#     the merged document M that it makes (the same document, made the cheapest
#     way), and against `--open A` alone;
#   - the same merge into A with its next instance number far below its ids
#     (100,000; such a document opens normally), which a fresh id once stepped
#     down through one number at a time;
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

# median_of_five COMMAND...: "MEDIAN LEAST MOST" of five runs' wall times, in seconds.
median_of_five() {
    local times=()
    for _ in 1 2 3 4 5; do
        times+=("$(seconds "$@")")
    done
    printf '%s\n' "${times[@]}" | sort -g | awk '{ t[NR] = $1 } END { printf "%s %s %s", t[3], t[1], t[5] }'
}

# shown "MEDIAN LEAST MOST": "MEDIAN s (LEAST-MOST)".
shown() {
    awk -v m="$1" -v l="$2" -v h="$3" 'BEGIN { printf "%.2f s (%.2f-%.2f)", m, l, h }'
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

read -r opened opened_least opened_most <<<"$(median_of_five demo --open a.json -)"
read -r floor floor_least floor_most <<<"$(median_of_five demo --open merged.json -)"
read -r merged merged_least merged_most <<<"$(median_of_five demo --open a.json --merge b.json -)"
read -r low low_least low_most <<<"$(median_of_five demo --open a-low.json --merge b.json -)"
printf 'merge of %s + %s markups: open and merge %s; floor (open of the merged document) %s; open alone %s; the merge itself %.2f s\n' \
    "$markups" "$markups" "$(shown "$merged" "$merged_least" "$merged_most")" \
    "$(shown "$floor" "$floor_least" "$floor_most")" "$(shown "$opened" "$opened_least" "$opened_most")" \
    "$(awk -v a="$merged" -v b="$opened" 'BEGIN { print a - b }')"
printf 'merge into a document whose next instance number is 100000: open and merge %s; the merge itself %.2f s\n' \
    "$(shown "$low" "$low_least" "$low_most")" "$(awk -v a="$low" -v b="$opened" 'BEGIN { print a - b }')"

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
printf 'summary page of %s markups: %s bytes; headless Chromium: screenshot %s, DOM %s\n' \
    "$markups" "$(stat -c %s a.html)" "$(shown $(median_of_five screenshot))" "$(shown $(median_of_five dom))"
