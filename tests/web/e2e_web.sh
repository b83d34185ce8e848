#!/bin/sh
# The browser build in headless Chromium (tests/web/e2e.mjs), with the desktop build's own drawing of
# the same frames (velkaron-sim) as the reference; then its high-score saves (tests/web/e2e_saves.mjs),
# play on a phone by touch (tests/web/e2e_touch.mjs) and the offline copy across a new build
# (tests/web/e2e_update.mjs).
# Builds build/web first (package-web.sh; nothing to do when it is up to date) and puppeteer-core from
# tests/web/package-lock.json. VELKARON_WEB_BUILD and VELKARON_WEB_OUT (absolute) choose other folders
# than build/web-build and build/web, as for package-web.sh.
#
# Usage: e2e_web.sh VELKARON_SIM BUILDDIR   (screenshots and figures in BUILDDIR/e2e-web)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
sim=$1
out=$(mkdir -p "$2/e2e-web" && cd "$2/e2e-web" && pwd)
web=${VELKARON_WEB_OUT:-$repo/build/web}

if ! "$repo/package-web.sh" >"$out/package.log" 2>&1; then
    tail -n 30 "$out/package.log"
    echo "e2e_web: package-web.sh failed" >&2
    exit 1
fi

# The title, play two seconds after Enter, and shots in flight, as the desktop build draws them.
rm -f "$out/HiScore.tab"
printf '5 press Enter\n118 hold Space\n' >"$out/script.txt"
"$sim" --frames 125 --seed 1 --no-sound --dir "$out" --script "$out/script.txt" --trace "$out/trace.json" \
    --shot "3:$out/title.bmp" --shot "115:$out/play.bmp" --shot "125:$out/fire.bmp"

# puppeteer-core exactly as locked; installed again only when the lock file changes.
runner=$out/runner
mkdir -p "$runner"
if ! cmp -s "$here/package-lock.json" "$runner/package-lock.json" || [ ! -d "$runner/node_modules" ]; then
    cp "$here/package.json" "$here/package-lock.json" "$runner/"
    (cd "$runner" && npm ci --no-audit --no-fund --loglevel=error)
fi
cp "$here/browser.mjs" "$here/e2e.mjs" "$here/e2e_saves.mjs" "$here/e2e_touch.mjs" "$here/e2e_update.mjs" "$runner/"
status=0
node "$runner/e2e.mjs" "$web" "$out" "$out" || status=1
# The high-score table in the browser's storage: two tabs, storage refused, missing or cleared.
rm -rf "$out/browser-replays"
node "$runner/e2e_saves.mjs" "$web" "$out" || status=1
# A phone held sideways: touch, the page's text field, the loading bar, and playing offline.
node "$runner/e2e_touch.mjs" "$web" "$out" "$out" || status=1
# A new build put on the server: half copied it is not kept, whole it is; never a mixture.
node "$runner/e2e_update.mjs" "$web" "$out" "$repo/web/write-sw.sh" || status=1
# The replays the two tabs kept, played by the desktop's simulator: the same games, frame for frame.
if [ -s "$out/browser-replays/HiScore.rpl" ]; then
    "$sim" --verify "$out/browser-replays/HiScore.rpl" >"$out/verify.log" 2>&1 || { echo "e2e_web: the browser's replays do not verify" >&2; status=1; }
    cat "$out/verify.log"
    # Games started from the title: clean starts.
    if grep -q ": not \|no replays" "$out/verify.log"; then echo "e2e_web: a browser game's start is not clean" >&2; status=1; fi
else
    echo "e2e_web: no HiScore.rpl came out of the browser" >&2
    status=1
fi
exit $status
