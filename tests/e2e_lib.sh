# Shared by the end-to-end scripts: a work folder cleaned up on exit, failing with the logs,
# and an X server of our own. Set E2E_NAME (and E2E_LOGS, a glob) before sourcing.
# shellcheck shell=bash

WORK=$(mktemp -d)
XVFB_PID=""
GAME_PID=""
: "${E2E_LOGS:=*.log}"

cleanup() {
    if [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null; then kill "$GAME_PID" 2>/dev/null || true; fi
    if [ -n "$XVFB_PID" ] && kill -0 "$XVFB_PID" 2>/dev/null; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "$E2E_NAME: FAIL: $*" >&2
    for log in "$WORK"/$E2E_LOGS; do
        [ -s "$log" ] && { echo "--- $log" >&2; cat "$log" >&2; }
    done
    exit 1
}
step() { echo "$E2E_NAME: $*"; }

need_tools() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null || fail "$tool is not installed"
    done
}

# An X server on a display number it picks itself, its screen $1 (1024x768 unless given); exports DISPLAY.
start_xvfb() {
    mkfifo "$WORK/displayfd"
    Xvfb -displayfd 3 -screen 0 "${1:-1024x768}x24" -nolisten tcp 3>"$WORK/displayfd" >"$WORK/xvfb.out" 2>&1 &
    XVFB_PID=$!
    exec 4<"$WORK/displayfd"
    local number=""
    read -r -t 20 number <&4 || true
    exec 4<&-
    [ -n "$number" ] || fail "Xvfb did not start: $(cat "$WORK/xvfb.out")"
    export DISPLAY=":$number"
    unset WAYLAND_DISPLAY
    step "Xvfb on $DISPLAY"
}

key() { xdotool key --clearmodifiers "$@"; }

# The game's window into WINDOW, found by its class: a UTF-8 title is a property xdotool's name
# search cannot read in a UTF-8 locale. $1: a prefix for the failure.
find_game_window() {
    WINDOW=$(timeout 20 xdotool search --sync --classname velkaron | head -n 1) || true
    [ -n "$WINDOW" ] || fail "${1:-}no game window within 20 s"
}

alive() { kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended unexpectedly ($1)"; }

size_is() {  # $1 width, $2 height, $3 what
    local WIDTH="" HEIGHT="" X="" Y="" SCREEN=""
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    [ "$WIDTH" = "$1" ] && [ "$HEIGHT" = "$2" ] || fail "$3: window is ${WIDTH}x${HEIGHT}, not ${1}x${2}"
}

# The game must end by itself within $3 seconds (10 unless given) of what was sent ($2) with status
# 0. $1: a prefix for failures.
wait_for_clean_end() {
    local seconds=${3:-10} waited=0
    while kill -0 "$GAME_PID" 2>/dev/null && [ "$waited" -lt $((seconds * 10)) ]; do
        sleep 0.1
        waited=$((waited + 1))
    done
    kill -0 "$GAME_PID" 2>/dev/null && fail "$1the game did not end within $seconds s of $2"
    local code=0
    wait "$GAME_PID" || code=$?
    GAME_PID=""
    [ "$code" -eq 0 ] || fail "$1the game ended with status $code"
}

# Esc, then the game must end by itself within 10 s with status 0. $1: a prefix for failures.
quit_with_escape() {
    key Escape
    wait_for_clean_end "$1" Esc
}
