#!/bin/sh
# Builds the game's Release build in build/release, the one run.sh starts and the tests play as the
# player would. SDL2, SDL2_ttf (with the system's FreeType and HarfBuzz), SDL2_mixer (WAV only) and
# ImGui are built once from Debian's source packages and linked statically, so SDL loads only the
# video and audio back end in use: some 60 shared libraries fewer at start, a third less memory.
#
# Usage: scripts/build-release.sh [TARGET...]   (default: velkaron)
#   VELKARON_STATIC_SDL=auto (default)  Debian's shared libraries when the sources cannot be fetched
#                                       or built, with a line saying so
#                       ON              such a failure fails the build
#                       OFF             Debian's shared libraries
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
static=${VELKARON_STATIC_SDL:-auto}
prefix=""
if [ "$static" != OFF ]; then
    if scripts/build-deps.sh linux; then
        prefix=$repo/build/deps/linux/prefix
    elif [ "$static" = ON ]; then
        exit 1
    else
        echo "build-release: SDL could not be built from Debian's sources (above); linking Debian's shared libraries" >&2
    fi
fi
# The preset names the prefix; without the libraries, none.
cmake --preset release -DVELKARON_DEPS_PREFIX="$prefix" >/dev/null
[ $# -gt 0 ] || set -- velkaron
cmake --build --preset release --target "$@"
