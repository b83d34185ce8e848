#!/bin/sh
# Builds the small program in cmake/deps-smoke against the libraries of scripts/build-deps.sh and runs
# it where the game will run: the Windows exe under Wine (after checking that it imports only
# Windows' own DLLs), the browser build in headless Chromium. Passes when it prints "smoke: ok".
#
# Usage: scripts/deps-smoke.sh windows|web [DEPS_DIR]   (default build/deps; builds in DEPS_DIR/smoke-*)
# Wine runs on $DISPLAY, or on an Xvfb of its own when DISPLAY is not set.
set -eu
case ${1:-} in
    windows | web) target=$1 ;;
    *) echo "usage: $0 windows|web [DEPS_DIR]" >&2; exit 2 ;;
esac
repo=$(cd "$(dirname "$0")/.." && pwd)
deps=${2:-$repo/build/deps}
mkdir -p "$deps"
deps=$(cd "$deps" && pwd)
prefix=$deps/$target/prefix
build=$deps/smoke-$target
[ -f "$prefix/share/licenses/licenses.txt" ] || { echo "deps-smoke: run scripts/build-deps.sh $target first" >&2; exit 1; }

pids=""
cleanup() {
    for pid in $pids; do kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT INT TERM

if [ "$target" = windows ]; then
    cmake -S "$repo/cmake/deps-smoke" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        --toolchain "$repo/cmake/toolchain-mingw64.cmake" -DVELKARON_DEPS_PREFIX="$prefix" >/dev/null
    cmake --build "$build"
    exe=$build/deps-smoke.exe
    # Only DLLs every Windows has: no libstdc++, libgcc or winpthread beside the exe.
    system_dlls="advapi32 comdlg32 gdi32 imm32 kernel32 msvcrt ole32 oleaut32 setupapi shell32 user32 version winmm"
    for dll in $(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr '[:upper:]' '[:lower:]'); do
        case " $system_dlls " in
            *" ${dll%.dll} "*) ;;
            *) echo "deps-smoke: $exe imports $dll, which is not a Windows system DLL" >&2; exit 1 ;;
        esac
    done
    if [ -z "${DISPLAY:-}" ]; then
        Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$build/display" 2>/dev/null &
        pids="$pids $!"
        while [ ! -s "$build/display" ]; do sleep 0.1; done
        DISPLAY=:$(cat "$build/display")
        export DISPLAY
    fi
    # A fresh prefix each time: Wine makes it on the first start (about ten seconds).
    rm -rf "$build/wineprefix"
    WINEPREFIX=$build/wineprefix WINEDEBUG=-all timeout 120 wine "$exe" >"$build/output.txt" 2>"$build/wine.log" || true
else
    . "$repo/scripts/emscripten-env.sh"
    emscripten_env "$deps"
    emcmake cmake -S "$repo/cmake/deps-smoke" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DVELKARON_DEPS_PREFIX="$prefix" >/dev/null
    cmake --build "$build"
    python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$build" >"$build/server.log" 2>&1 &
    pids="$pids $!"
    while ! grep -q ' port [0-9]' "$build/server.log" 2>/dev/null; do sleep 0.1; done
    port=$(sed -n 's/.* port \([0-9]*\).*/\1/p' "$build/server.log" | head -n 1)
    rm -rf "$build/chromium"
    timeout 120 chromium --headless --no-sandbox --disable-gpu --disable-background-networking \
        --user-data-dir="$build/chromium" --enable-logging=stderr --v=0 --virtual-time-budget=10000 \
        --window-size=400,300 --screenshot="$build/screenshot.png" "http://127.0.0.1:$port/index.html" \
        2>&1 | sed -n 's/.*"\(smoke: [^"]*\)".*/\1/p' >"$build/output.txt" || true
fi
cat "$build/output.txt"
grep -q "^smoke: ok" "$build/output.txt" || { echo "deps-smoke: $target failed" >&2; exit 1; }
