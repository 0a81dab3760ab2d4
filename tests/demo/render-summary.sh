#!/usr/bin/env bash
# render-summary.sh EMULATOR DEMO SESSION FOLDER: plays SESSION in the demo
# (which writes summary.html), then renders the page in headless Chromium
# as a person's browser would show it: a screenshot (summary.png), the page's
# document after parsing (summary-dom.html), and what a probe page measures of
# its layout (probe-dom.html). Everything lands in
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
# A label of 20,000 letters without a break, made here rather than written out:
# the table must wrap it within the viewport.
printf 'create long Text "%s" bob L-1 "Level 1 plan"\nstatus long Done\nsummary summary.html\n' \
    "$(head -c 20000 /dev/zero | tr '\0' W)" >>session.tessel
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
# Measured in the page as laid out: a probe page (with a script, unlike the
# summary page) holds the page in a frame of the screenshot's width and writes
# what it measures into its own document, which Chromium dumps.
cat >probe.html <<'PROBE'
<!DOCTYPE html>
<html><body style="margin: 0">
<iframe id="page" src="summary.html" style="width: 1200px; height: 1600px; border: 0"></iframe>
<pre id="result">not measured</pre>
<script>
const frame = document.getElementById("page");
frame.addEventListener("load", () => {
  const page = frame.contentDocument;
  const lines = ["viewport " + frame.contentWindow.innerWidth,
                 "scrollWidth " + page.documentElement.scrollWidth];
  let widest = 0, which = "";
  for (const element of page.body.querySelectorAll("*")) {
    const right = element.getBoundingClientRect().right;
    if (right > widest) {
      widest = right;
      which = element.tagName.toLowerCase() + (element.id ? "#" + element.id : "");
    }
  }
  lines.push("widest " + Math.ceil(widest) + " " + which);
  // Each chart label: its edges in its chart, and whether its last character
  // (the ellipsis of a cut label) stands right of every other one.
  for (const label of page.querySelectorAll("svg text.name")) {
    const chart = label.ownerSVGElement.getBoundingClientRect();
    const box = label.getBoundingClientRect();
    const count = label.getNumberOfChars();
    let lastRightmost = "none";
    if (label.textContent.endsWith("\u2026") && count > 1) {
      const last = label.getExtentOfChar(count - 1).x;
      let others = -Infinity;
      for (let at = 0; at < count - 1; ++at) {
        const extent = label.getExtentOfChar(at);
        if (extent.width > 0) {
          others = Math.max(others, extent.x);
        }
      }
      lastRightmost = last > others ? "yes" : "no";
    }
    lines.push("label " + label.ownerSVGElement.id + " " + Math.floor(box.left - chart.left) + " " +
               Math.ceil(box.right - chart.left) + " " + lastRightmost);
  }
  document.getElementById("result").textContent = lines.join("\n");
});
</script>
</body></html>
PROBE
"$browser" "${flags[@]}" --allow-file-access-from-files --user-data-dir="$profiles/probe" --dump-dom \
    "file://$PWD/probe.html" >probe-dom.html 2>chromium-probe.log
[ -s summary.png ] && [ -s summary-dom.html ] && [ -s probe-dom.html ] || {
    echo "render-summary: Chromium rendered nothing; its logs:" >&2
    cat chromium-screenshot.log chromium-dom.log chromium-probe.log >&2
    exit 1
}
