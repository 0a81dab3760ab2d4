#!/usr/bin/env bash
# render-summary.sh EMULATOR DEMO SESSION FOLDER: plays SESSION in the demo
# (which writes summary.html), then renders the page in headless Chromium
# twice, as a person's browser would show it: a screenshot (summary.png) and
# the page's document after parsing (summary-dom.html). Everything lands in
# FOLDER, made anew. Each run of Chromium starts from a new empty profile,
# with nothing that reaches the network.
set -euo pipefail

emulator=$1 demo=$2 session=$3 folder=$4

browser=$(command -v chromium) || {
    echo "render-summary: chromium is not on PATH (./tessel test installs Debian's chromium)" >&2
    exit 1
}

rm -rf "$folder"
mkdir -p "$folder"
cp "$session" "$folder/session.tessel"
cd "$folder"
"$emulator" "$demo" session.tessel >demo.log 2>&1 || {
    echo "render-summary: the demo failed; its output:" >&2
    cat demo.log >&2
    exit 1
}
[ -s summary.html ] || {
    echo "render-summary: the demo wrote no summary.html" >&2
    exit 1
}

profiles=$(mktemp -d)
trap 'rm -rf "$profiles"' EXIT
flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
       --disable-component-update --disable-sync --hide-scrollbars)
# Chromium's sandbox refuses to start as root; as anyone else it stays on.
if [ "$(id -u)" -eq 0 ]; then
    flags+=(--no-sandbox)
fi
page="file://$PWD/summary.html"
"$browser" "${flags[@]}" --user-data-dir="$profiles/screenshot" --window-size=1200,1600 \
    --screenshot="$PWD/summary.png" "$page" >chromium-screenshot.log 2>&1
"$browser" "${flags[@]}" --user-data-dir="$profiles/dom" --dump-dom "$page" >summary-dom.html 2>chromium-dom.log
[ -s summary.png ] && [ -s summary-dom.html ] || {
    echo "render-summary: Chromium rendered nothing; its logs:" >&2
    cat chromium-screenshot.log chromium-dom.log >&2
    exit 1
}
