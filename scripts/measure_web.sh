#!/bin/sh
# How busy the browser build keeps headless Chromium, beside a plain page (tests/web/plain): main
# thread %, all Chromium processes %, steps a second, on the title and in play (scripts/measure_web.mjs).
#
# Usage: scripts/measure_web.sh [--rounds N] [SECONDS [WEB_DIR...]]   (20 s a phase and build/web when
# not given; several folders are measured one after the other, to compare builds in the same
# conditions; with N rounds all of them in turn N times, a phase SECONDS / N long, and the medians)
#        scripts/measure_web.sh --memory MINUTES [WEB_DIR...]   (memory over that long a play instead,
# once a minute)
# puppeteer-core comes from tests/web/package-lock.json, installed in build/measure-web.
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
rounds=1
if [ "${1:-}" = --rounds ]; then
    rounds=$2
    shift 2
fi
memory=
if [ "${1:-}" = --memory ]; then
    memory=--memory
    shift
fi
seconds=${1:-20}
[ $# -gt 0 ] && shift
[ $# -gt 0 ] || set -- "$repo/build/web"
runner=$repo/build/measure-web
mkdir -p "$runner"
if ! cmp -s "$repo/tests/web/package-lock.json" "$runner/package-lock.json" || [ ! -d "$runner/node_modules" ]; then
    cp "$repo/tests/web/package.json" "$repo/tests/web/package-lock.json" "$runner/"
    (cd "$runner" && npm ci --no-audit --no-fund --loglevel=error)
fi
cp "$repo/scripts/measure_web.mjs" "$repo/tests/web/browser.mjs" "$runner/"
if [ -n "$memory" ]; then
    exec node "$runner/measure_web.mjs" --memory "$seconds" "$@"
fi
exec node "$runner/measure_web.mjs" --rounds "$rounds" "$seconds" "$repo/tests/web/plain" "$@"
