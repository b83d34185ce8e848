# Shared by the end-to-end scripts: a work folder cleaned up on exit, failing with the logs,
# and an X server of our own. Set E2E_NAME (and E2E_LOGS, a glob) before sourcing.
# shellcheck shell=bash

WORK=$(mktemp -d)
XVFB_PID=""
GAME_PID=""
: "${E2E_LOGS:=*.log}"

PULSE_PID=""

cleanup() {
    if [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null; then kill "$GAME_PID" 2>/dev/null || true; fi
    [ -z "$PULSE_PID" ] || kill -KILL "$PULSE_PID" 2>/dev/null || true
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

# How many pixels of the screen's area $1 (WxH+X+Y) have the colour $2 (within the fuzz $3, 0 %
# unless given).
colour_count() {
    import -window root -crop "$1" +repage png:- |
        convert - -fuzz "${3:-0}%" -fill black +opaque "$2" -fill white -opaque "$2" -format "%[fx:round(mean*w*h)]" info:
}

# A place inside the game's window as a crop of the screen: $1 WxH, $2 x and $3 y inside the window.
# The window is looked up each time, as full screen moves it.
in_window() {
    local WIDTH="" HEIGHT="" X="" Y="" SCREEN=""
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    echo "$1+$((X + $2))+$((Y + $3))"
}
# The Options drop-down's grey under the menu bar (20 pixels high).
drop_down_open() {
    [ "$(colour_count "$(in_window 120x40 4 22)" "rgb(242,242,242)")" -gt 1000 ]
}

# The game's window into WINDOW, found by its class: a UTF-8 title is a property xdotool's name
# search cannot read in a UTF-8 locale. $1: a prefix for the failure.
find_game_window() {
    WINDOW=$(timeout 20 xdotool search --sync --classname velkaron | head -n 1) || true
    [ -n "$WINDOW" ] || fail "${1:-}no game window within 20 s"
}

# Runs the command (its arguments after --) every 0.2 s until it succeeds; fails after $1 seconds
# with $2 as the reason. The game must stay alive meanwhile. Limits are generous: a loaded machine
# only makes the wait longer, never the answer different.
wait_until() {
    local seconds=$1 what=$2 tries=0
    shift 3
    until "$@"; do
        [ -z "$GAME_PID" ] || alive "waiting: $what"
        tries=$((tries + 1))
        [ "$tries" -lt $((seconds * 5)) ] || fail "$what: not within $seconds s"
        sleep 0.2
    done
}

alive() { kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended unexpectedly ($1)"; }

has_size() {  # $1 width, $2 height: the window is that size now
    local WIDTH="" HEIGHT="" X="" Y="" SCREEN=""
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    [ "$WIDTH" = "$1" ] && [ "$HEIGHT" = "$2" ]
}

size_is() {  # $1 width, $2 height, $3 what
    has_size "$1" "$2" && return
    local WIDTH="" HEIGHT="" X="" Y="" SCREEN=""
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    fail "$3: window is ${WIDTH}x${HEIGHT}, not ${1}x${2}"
}

# The window becomes $1 x $2 within 20 s (a switch of the display takes what the machine gives it).
becomes_size() {  # $1 width, $2 height, $3 what
    local tries=0
    until has_size "$1" "$2"; do
        alive "$3"
        tries=$((tries + 1))
        [ "$tries" -lt 100 ] || size_is "$1" "$2" "$3 (after 20 s)"
        sleep 0.2
    done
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

# --- A PulseAudio server of the test's own, with a sink that plays into nothing, so that a game has
# a sound device whatever the machine has (none, on a build machine). The game (Wine's too) and pactl
# reach only this server and start none of their own. PulseAudio will not run as root: as root it
# runs as the unprivileged user.
PULSE="$WORK/pulse"
SOCKET="$PULSE/native"
pactl_() { timeout 10 pactl "$@" 2>/dev/null; }

start_sound_server() {
    local as_server=()
    export PULSE_SERVER="unix:$SOCKET" PULSE_CLIENTCONFIG=/dev/null PULSE_COOKIE="$PULSE/client-cookie"
    chmod 711 "$WORK"  # the server's user reaches its own folder inside
    mkdir -p "$PULSE/home" "$PULSE/run"
    chmod 700 "$PULSE/run"
    if [ "$(id -u)" -eq 0 ]; then
        chown -R 65534:65534 "$PULSE"
        as_server=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    fi
    rm -f "$SOCKET"
    "${as_server[@]}" env -i HOME="$PULSE/home" XDG_RUNTIME_DIR="$PULSE/run" PATH=/usr/bin:/bin \
        pulseaudio --daemonize=no --exit-idle-time=-1 -n --use-pid-file=no --disable-shm=yes \
        --load=module-null-sink --load="module-native-protocol-unix auth-anonymous=1 socket=$SOCKET" \
        >>"$WORK/pulse.log" 2>&1 &
    PULSE_PID=$!
    wait_until 30 "the sound server answering" -- eval "pactl_ info >/dev/null"
}

kill_sound_server() {
    kill -KILL "$PULSE_PID"
    wait "$PULSE_PID" 2>/dev/null || true
    PULSE_PID=""
}
