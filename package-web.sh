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

launcher=""
if command -v ccache >/dev/null; then
    launcher="-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
fi
emcmake cmake -S . -B build/web-build -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVELKARON_DEPS_PREFIX="$(pwd)/build/deps/web/prefix" $launcher >/dev/null
cmake --build build/web-build --target velkaron

rm -rf build/web
mkdir -p build/web
cp build/web-build/index.html build/web-build/velkaron.js build/web-build/velkaron.wasm build/web/
raw=$(cat build/web/* | wc -c)
gzipped=$(for file in build/web/*; do gzip -9c "$file"; done | wc -c)
echo "build/web: $raw bytes, $gzipped gzipped"
