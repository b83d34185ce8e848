#!/bin/sh
# How busy the browser build keeps headless Chromium, beside a plain page (tests/web/plain): main
# thread %, all Chromium processes %, steps a second, on the title and in play (scripts/measure_web.mjs).
#
# Usage: scripts/measure_web.sh [SECONDS [WEB_DIR...]]   (20 s a phase and build/web when not given;
# several folders are measured one after the other, to compare builds in the same conditions)
# puppeteer-core comes from tests/web/package-lock.json, installed in build/measure-web.
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
[ $# -gt 0 ] && shift
[ $# -gt 0 ] || set -- "$repo/build/web"
runner=$repo/build/measure-web
mkdir -p "$runner"
if ! cmp -s "$repo/tests/web/package-lock.json" "$runner/package-lock.json" || [ ! -d "$runner/node_modules" ]; then
    cp "$repo/tests/web/package.json" "$repo/tests/web/package-lock.json" "$runner/"
    (cd "$runner" && npm ci --no-audit --no-fund --loglevel=error)
fi
cp "$repo/scripts/measure_web.mjs" "$runner/"
exec node "$runner/measure_web.mjs" "$seconds" "$repo/tests/web/plain" "$@"
