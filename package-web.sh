#!/bin/sh
# Builds the game for the browser and writes build/web: index.html, velkaron.js and velkaron.wasm,
# which any static web server can serve. Installs what is missing (emscripten, Node.js, the fonts)
# and builds the libraries from Debian's sources the first time (scripts/build-deps.sh web).
set -eu
cd "$(dirname "$0")"
. scripts/deps.sh
WEB_PACKAGES="cmake ninja-build dpkg-dev emscripten nodejs fonts-dejavu-core fonts-liberation2"
install_missing $WEB_PACKAGES

scripts/build-deps.sh web
. scripts/emscripten-env.sh
emscripten_env build/deps

cmake --preset web >/dev/null
cmake --build --preset web

rm -rf build/web
mkdir -p build/web
cp build/web-build/index.html build/web-build/velkaron.js build/web-build/velkaron.wasm build/web/
raw=$(cat build/web/* | wc -c)
gzipped=$(for file in build/web/*; do gzip -9c "$file"; done | wc -c)
echo "build/web: $raw bytes, $gzipped gzipped"
