#!/usr/bin/env bash
# The sound device going away and coming back, on a PulseAudio server of the test's own: two games
# play on it, one with sound on and one whose player switched it off with F2. The server is killed:
# both say so on stderr and go on drawing, and the menu reads "Sound Off". The server comes back:
# the first game plays on it again and says so, the second stays silent until F2.
#
# Usage: e2e_sound.sh BINARY BUILDDIR   (screenshots go to BUILDDIR/e2e-sound-*.png)
set -euo pipefail

BINARY=$(readlink -f "$1")
BUILDDIR=$(readlink -f "$2")
MENU_BAR=20

if ! command -v pulseaudio >/dev/null; then
    echo "e2e_sound: SKIP: pulseaudio is not installed (scripts/deps.sh installs it for the tests)"
    exit 77
fi

E2E_NAME=e2e_sound
E2E_LOGS="*.log"
# shellcheck source=tests/e2e_lib.sh
. "$(dirname "$0")/e2e_lib.sh"

need_tools Xvfb xdotool import convert compare pactl setpriv

OTHER_PID=""  # the second game; GAME_PID is whichever one the checks are about

stop_all() {
    [ -z "$OTHER_PID" ] || kill "$OTHER_PID" 2>/dev/null || true
    cleanup
}
trap stop_all EXIT

# --- Checks of one game: $GAME_PID, $WINDOW and $LOG name it.
plays() {  # it has a stream on the server's sink
    pactl_ list sink-inputs | grep -q "application.process.id = \"$GAME_PID\""
}
said() {  # $1: its stderr has this line
    grep -q "$1" "$LOG"
}
said_times() {  # $1: how many times its stderr has this line
    grep -c "$1" "$LOG" || true
}
LOST="velkaron: the sound device went away"
BACK="velkaron: the sound device is back"

# The Options drop-down's sound item, into $1 (a PNG in WORK).
sound_item() {
    key alt+o
    wait_until 20 "the drop-down after Alt+O" -- drop_down_open
    import -window root -crop "$(in_window 100x16 10 $((MENU_BAR + 4)))" +repage "$WORK/$1"
    key Escape Escape
    wait_until 20 "the drop-down closed by Esc" -- eval '! drop_down_open'
}
same_picture() {  # $1, $2: PNGs in WORK
    local differing
    differing=$(compare -metric AE "$WORK/$1" "$WORK/$2" null: 2>&1 || true)
    [[ "$differing" =~ ^[0-9]+$ ]] || fail "cannot compare $1 and $2: $differing"
    [ "$differing" -eq 0 ]
}
menu_reads() {  # $1: on or off, $2: when
    sound_item now.png
    same_picture now.png "item-$1.png" || {
        cp "$WORK/now.png" "$BUILDDIR/e2e-sound-item-$2.png"
        fail "$2: the sound item does not read Sound ${1^} (see $BUILDDIR/e2e-sound-item-$2.png)"
    }
}
# The stars move across the playfield: two looks at it differ.
moving() {
    local crop
    crop=$(in_window 600x300 16 $((MENU_BAR + 100)))
    import -window root -crop "$crop" +repage "$WORK/field-a.png"
    import -window root -crop "$crop" +repage "$WORK/field-b.png"
    ! same_picture field-a.png field-b.png
}

# Starts a game in WORK/$1, its window moved to $2 (x) and given the keyboard; sets GAME_PID,
# WINDOW and LOG.
start_game() {
    mkdir -p "$WORK/$1"
    LOG="$WORK/game-$1.log"
    local before
    before=$(xdotool search --classname velkaron 2>/dev/null || true)
    (cd "$WORK/$1" && exec env SDL_AUDIODRIVER=pulseaudio "$BINARY") >"$LOG" 2>&1 &
    GAME_PID=$!
    WINDOW=""
    local tries=0
    until [ -n "$WINDOW" ]; do
        alive "waiting for its window"
        WINDOW=$(xdotool search --classname velkaron 2>/dev/null | grep -vxF "${before:-none}" | head -n 1 || true)
        tries=$((tries + 1))
        [ "$tries" -lt 100 ] || fail "$1: no game window within 20 s"
        [ -n "$WINDOW" ] || sleep 0.2
    done
    xdotool windowmove "$WINDOW" "$2" 0
    wait_until 20 "$1: the window moved" -- at_left "$2"
    focus
}
at_left() {  # $1: the window's left edge is there
    # shellcheck disable=SC2034  # set by the eval
    local WIDTH="" HEIGHT="" X="" Y="" SCREEN=""
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    [ "$X" = "$1" ]
}
focus() { timeout 5 xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true; }
# The checks and keys go to the game $1 (on or off).
use() {
    if [ "$1" = on ]; then
        GAME_PID=$ON_PID WINDOW=$ON_WINDOW OTHER_PID=$OFF_PID
    else
        GAME_PID=$OFF_PID WINDOW=$OFF_WINDOW OTHER_PID=$ON_PID
    fi
    LOG="$WORK/game-$1.log"
    focus
}

start_xvfb 1400x600
xdotool mousemove 1399 599  # the pointer highlights no menu item
start_sound_server

# --- The first game: sound on. Its sound item, read as "Sound On" and, after F2, "Sound Off".
step "a game with sound on"
start_game on 0
ON_PID=$GAME_PID ON_WINDOW=$WINDOW OFF_PID=""
wait_until 60 "the game playing on the sound server" -- plays
sound_item item-on.png
key F2
sound_item item-off.png
same_picture item-on.png item-off.png && fail "F2 did not change the sound item"
key F2
menu_reads on "after F2 twice"
cp "$WORK/item-on.png" "$BUILDDIR/e2e-sound-item-on.png"
cp "$WORK/item-off.png" "$BUILDDIR/e2e-sound-item-off.png"

# --- The second game, beside it: sound switched off before the server goes.
step "a game with sound switched off"
start_game off 720
OFF_PID=$GAME_PID OFF_WINDOW=$WINDOW
use off
wait_until 60 "the second game playing on the sound server" -- plays
key F2
menu_reads off "after F2 in the second game"

# --- The server is killed.
step "the sound server killed"
kill_sound_server
use off
wait_until 30 "the second game saying the device went away" -- said "$LOST"
use on
wait_until 30 "the game saying the device went away" -- said "$LOST"
wait_until 20 "the game drawing on" -- moving
import -window root "$BUILDDIR/e2e-sound-gone.png"
menu_reads off "with the server gone"
alive "with the server gone"

# --- The server is back: the game with sound on plays on it again, the other one does not.
step "the sound server back"
start_sound_server
wait_until 60 "the game saying the device is back" -- said "$BACK"
wait_until 30 "the game playing on the sound server again" -- plays
menu_reads on "with the server back"
wait_until 20 "the game drawing on" -- moving
[ "$(said_times "$LOST")" -eq 1 ] || fail "the game said $(said_times "$LOST") times that the device went away"
[ "$(said_times "$BACK")" -eq 1 ] || fail "the game said $(said_times "$BACK") times that the device is back"

# The second game has had all the time the first took to come back, and the checks since.
use off
menu_reads off "in the second game with the server back"
said "$BACK" && fail "the second game came back to the server with its sound off"
plays && fail "the second game plays on the server with its sound off"
key F2
wait_until 60 "the second game saying the device is back after F2" -- said "$BACK"
wait_until 30 "the second game playing on the server after F2" -- plays
menu_reads on "in the second game after F2"
step "  the game with sound on came back by itself, the one with sound off only after F2"

quit_with_escape "the second game: "
use on
OTHER_PID=""
quit_with_escape "the first game: "
step "PASS"
