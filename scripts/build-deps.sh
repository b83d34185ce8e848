#!/bin/sh
# Builds SDL2, FreeType, SDL2_ttf, SDL2_mixer and Dear ImGui for Windows or the browser from Debian's
# source packages, static, into build/deps/TARGET/prefix. Fetched sources and built libraries are
# kept: a second run with the same versions downloads and builds nothing.
#
# Usage: scripts/build-deps.sh windows|web [DEPS_DIR]   (default build/deps)
# Needs: dpkg-dev, cmake, ninja-build, and g++-mingw-w64-x86-64-posix (windows) or emscripten (web).
set -eu
case ${1:-} in
    linux | windows | web) target=$1 ;;
    *) echo "usage: $0 linux|windows|web [DEPS_DIR]" >&2; exit 2 ;;
esac
repo=$(cd "$(dirname "$0")/.." && pwd)
deps=${2:-$repo/build/deps}
mkdir -p "$deps"
deps=$(cd "$deps" && pwd)
if [ "$target" = web ]; then
    . "$repo/scripts/emscripten-env.sh"
    emscripten_env "$deps"
fi
exec cmake -DDEPS_TARGET="$target" -DDEPS_DIR="$deps" -P "$repo/cmake/DebianDeps.cmake"
