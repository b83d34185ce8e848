#!/bin/sh
# Builds the game for the browser and writes build/web: index.html, velkaron.js and velkaron.wasm,
# which any static web server can serve. Installs what is missing (emscripten, Node.js, the fonts)
# and builds the libraries from Debian's sources the first time (scripts/build-deps.sh web).
# VELKARON_WEB_BUILD and VELKARON_WEB_OUT name other folders than build/web-build and build/web, so
# that two builds can run side by side.
set -eu
cd "$(dirname "$0")"
. scripts/deps.sh
WEB_PACKAGES="cmake ninja-build dpkg-dev emscripten nodejs fonts-dejavu-core fonts-liberation2"
install_missing $WEB_PACKAGES

scripts/build-deps.sh web
. scripts/emscripten-env.sh
emscripten_env build/deps

build=${VELKARON_WEB_BUILD:-build/web-build}
out=${VELKARON_WEB_OUT:-build/web}
cmake --preset web -B "$build" >/dev/null
cmake --build "$build" --target velkaron

rm -rf "$out"
mkdir -p "$out"
cp "$build/index.html" "$build/velkaron.js" "$build/velkaron.wasm" "$out/"
raw=$(cat "$out"/* | wc -c)
gzipped=$(for file in "$out"/*; do gzip -9c "$file"; done | wc -c)
echo "$out: $raw bytes, $gzipped gzipped"
