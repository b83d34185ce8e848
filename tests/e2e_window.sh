#!/usr/bin/env bash
# The real game in a real X server: the window, its caption and size, a game started with Enter,
# the menu (Alt+O, F2, F3 to full screen and back, the About box) and Esc to quit; bursts of F3; a
# hang-up; the title screen on a machine without fonts; and the program started with no display.
#
# Usage: e2e_window.sh BINARY BUILDDIR   (screenshots go to BUILDDIR/e2e-*.png)
set -euo pipefail

BINARY=$(readlink -f "$1")
BUILDDIR=$(readlink -f "$2")
CAPTION="Velkaron v.1.0 by Quenvoral"
MENU_BAR=20  # the menu bar above the 632 x 476 playfield

E2E_NAME=e2e_window
E2E_LOGS="game*.log"
# shellcheck source=tests/e2e_lib.sh
. "$(dirname "$0")/e2e_lib.sh"

need_tools Xvfb xdotool import compare

# --- No display: one line on stderr, status 1, no crash.
step "no display"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY "$BINARY" >"$WORK/nodisplay.out" 2>"$WORK/nodisplay.err" || status=$?
[ "$status" -eq 1 ] || fail "without a display the exit status is $status, not 1"
lines=$(wc -l <"$WORK/nodisplay.err")
[ "$lines" -eq 1 ] || fail "without a display stderr has $lines lines, not 1: $(cat "$WORK/nodisplay.err")"
step "  stderr: $(cat "$WORK/nodisplay.err")"

# --- An X server of our own.
start_xvfb

WINDOW=""
start_game() {  # $1: run name, then any VARIABLE=value for the game's environment
    local dir="$WORK/$1"
    mkdir -p "$dir"
    (cd "$dir" && exec env SDL_AUDIODRIVER=dummy "${@:2}" "$BINARY") >"$WORK/game-$1.log" 2>&1 &
    GAME_PID=$!
    # Found by its class, so the caption is read back.
    find_game_window
    local name
    name=$(xdotool getwindowname "$WINDOW")
    [ "$name" = "$CAPTION" ] || fail "caption is '$name', not '$CAPTION'"
    timeout 5 xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
    sleep 0.5
}


shot() {  # $1: file name in BUILDDIR
    import -window root "$BUILDDIR/$1"
    step "  screenshot $BUILDDIR/$1"
}

hud_shown() {  # the head-up display's lime in the playfield's top left corner
    [ "$(colour_count "$(in_window 100x60 0 "$MENU_BAR")" "rgb(0,255,0)" 20)" -gt 100 ]
}
bar_shown() {  # the menu bar's white across the top (in full screen it shows only while in use)
    [ "$(colour_count "$(in_window 300x12 0 4)" "rgb(255,255,255)")" -gt 2000 ]
}
box_shown() {  # a box's grey in the middle of the window
    local WIDTH="" HEIGHT="" X="" Y="" SCREEN=""
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    [ "$(colour_count "200x40+$((X + WIDTH / 2 - 100))+$((Y + HEIGHT / 2 - 20))" "rgb(240,240,240)")" -gt 2000 ]
}

# --- First run: the window, a game started, Esc.
step "first run"
start_game play
size_is 632 $((476 + MENU_BAR)) "at start"
[ -e "$WORK/play/HiScore.tab" ] || fail "HiScore.tab was not created in the working directory"
[ ! -s "$WORK/play/HiScore.tab" ] || fail "a new HiScore.tab is not empty"
key Return
wait_until 20 "the head-up display after Enter" -- hud_shown
shot e2e-play.png
quit_with_escape ""
[ -e "$WORK/play/HiScore.tab" ] || fail "HiScore.tab is gone"
step "  exit status 0, HiScore.tab present"

# --- Second run: the menu, the sound switch, full screen and back, the About box.
step "second run"
start_game menu
key alt+o
wait_until 20 "the drop-down after Alt+O" -- drop_down_open
shot e2e-menu.png
key Escape Escape  # out of the drop-down, then off the bar
wait_until 20 "the drop-down closed by Esc" -- eval '! drop_down_open'

# F2 switches the sound: the drop-down reads differently afterwards.
key F2
key alt+o
wait_until 20 "the drop-down after F2 and Alt+O" -- drop_down_open
shot e2e-menu-after-f2.png
key Escape Escape
eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
crop="120x40+$((X + 4))+$((Y + MENU_BAR + 2))"
convert "$BUILDDIR/e2e-menu.png" -crop "$crop" +repage "$WORK/before.png"
convert "$BUILDDIR/e2e-menu-after-f2.png" -crop "$crop" +repage "$WORK/after.png"
differing=$(compare -metric AE "$WORK/before.png" "$WORK/after.png" null: 2>&1 || true)
[[ "$differing" =~ ^[0-9]+$ ]] || fail "cannot compare the menu screenshots: $differing"
[ "$differing" -gt 0 ] || fail "F2 did not change the Sound item of the menu"
alive "after F2"

key F3
becomes_size 1024 768 "in full screen"
shot e2e-fullscreen.png

key F3
becomes_size 632 $((476 + MENU_BAR)) "back in a window"
shot e2e-window-again.png

key alt+a
wait_until 20 "the About box after Alt+A" -- box_shown
shot e2e-about.png
key Return
wait_until 20 "the About box closed by Enter" -- eval '! box_shown'

quit_with_escape ""
step "  exit status 0"

# --- Bursts of F3 arriving at once: the game ends up in the mode they add up to, and an Esc right
# behind 200 of them is answered at once rather than after 200 switches.
step "bursts of F3"
start_game burst
presses() { printf 'F3 %.0s' $(seq "$1"); }
# Keys are taken in the order sent: once the menu that Alt+O opens shows, every F3 before it was
# seen, however slowly the machine let the game take them.
settled_in_full_screen() {  # $1: what was sent
    key alt+o
    wait_until 20 "the menu bar after $1 and Alt+O" -- bar_shown
    becomes_size 1024 768 "after $1"
    key Escape Escape
    wait_until 20 "the menu bar closed by Esc after $1" -- eval '! bar_shown'
}
# shellcheck disable=SC2046
key --delay 0 $(presses 51)
settled_in_full_screen "51 presses of F3"
# shellcheck disable=SC2046
key --delay 0 $(presses 50)
settled_in_full_screen "50 more presses of F3"
# shellcheck disable=SC2046
key --delay 0 $(presses 200) Escape
wait_for_clean_end "after a burst of F3: " "200 presses of F3 and Esc"
step "  full screen after 51, still after 50 more, ended by Esc after 200 more"

# --- The terminal goes away: the same clean end as Esc.
step "hang-up"
start_game hangup
kill -HUP "$GAME_PID"
wait_for_clean_end "after SIGHUP: " SIGHUP
step "  exit status 0"

# --- No fonts at all: the title is still written, with the built-in faces, and one line says so.
step "no fonts"
printf '<?xml version="1.0"?>\n<fontconfig/>\n' >"$WORK/empty-fonts.conf"
start_game nofonts FONTCONFIG_FILE="$WORK/empty-fonts.conf"
# The blue of "-= Velkaron =-" where the title stands, once the first frames are drawn.
title_written() { [ "$(colour_count "$(in_window 400x50 120 $((MENU_BAR + 20)))" "rgb(0,30,255)" 15)" -gt 300 ]; }
wait_until 20 "without fonts, the title written" -- title_written
shot e2e-nofonts.png
said=$(grep -c "built-in" "$WORK/game-nofonts.log" || true)
[ "$said" -eq 1 ] || fail "without fonts the game said $said lines about its built-in faces, not 1"
quit_with_escape "without fonts: "
step "  title written, one line on stderr"

step "PASS"
