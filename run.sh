#!/bin/sh
# Installs what is missing, builds a Release build and starts the game.
set -eu
cd "$(dirname "$0")"
. scripts/deps.sh
install_missing $BUILD_PACKAGES
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELKARON_TESTS=OFF >/dev/null
cmake --build build/release --target velkaron
exec build/release/velkaron "$@"
