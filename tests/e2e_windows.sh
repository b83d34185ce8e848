#!/usr/bin/env bash
# The Windows zip under Wine in a real X server: only system DLLs imported; unpacked into a folder
# whose name is not ASCII; the window, its caption and size; the title screen against the Linux
# build's; Enter, Space, F2 and Esc; HiScore.tab created empty; and a real game over with a prepared
# table, whose name prompt saves through the Windows calls and whose high-score view shows the table.
#
# Usage: e2e_windows.sh LINUX_BINARY BUILDDIR [ZIP]
#   LINUX_BINARY draws the reference title screen; screenshots go to BUILDDIR/e2e-windows-*.png.
#   Without ZIP, ./package-windows.sh makes it (and the libraries, the first time).
set -euo pipefail

REPO=$(cd "$(dirname "$0")/.." && pwd)
BINARY=$(readlink -f "$1")
BUILDDIR=$(readlink -f "$2")
ZIP=${3:-}
CAPTION="Velkaron v.1.0 by Quenvoral"
MENU_BAR=20

E2E_NAME=e2e_windows
E2E_LOGS="*.log"
# shellcheck source=tests/e2e_lib.sh
. "$(dirname "$0")/e2e_lib.sh"

# --- The zip.
if [ -z "$ZIP" ]; then
    step "building the zip (./package-windows.sh)"
    "$REPO/package-windows.sh" >"$WORK/package.log" 2>&1 || fail "package-windows.sh failed"
    ZIP=$(ls "$REPO"/build/windows/velkaron-*-windows-x64.zip)
fi
ZIP=$(readlink -f "$ZIP")
need_tools Xvfb xdotool xwininfo xprop import convert compare unzip wine x86_64-w64-mingw32-objdump

# The folder has letters outside ASCII, so the file calls must go through the wide API.
GAME_DIR="$WORK/Spiele Ünïcødé Ωμέγα"
mkdir -p "$GAME_DIR"
unzip -q "$ZIP" -d "$GAME_DIR" || fail "cannot unpack $ZIP"
EXE=$(ls "$GAME_DIR"/*/velkaron.exe)
GAME_DIR=$(dirname "$EXE")
step "unpacked into $GAME_DIR"

# --- Only Windows' own DLLs: libstdc++, libgcc, winpthread and SDL are inside the exe.
system_dlls=" advapi32 comdlg32 gdi32 imm32 kernel32 msvcrt ole32 oleaut32 setupapi shell32 user32 version winmm "
imports=$(x86_64-w64-mingw32-objdump -p "$EXE" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr '[:upper:]' '[:lower:]')
[ -n "$imports" ] || fail "no import table in velkaron.exe"
for dll in $imports; do
    [[ "$system_dlls" == *" ${dll%.dll} "* ]] || fail "velkaron.exe imports $dll, which is not a Windows system DLL"
done
step "imports only system DLLs: $(echo "$imports" | tr '\n' ' ')"

start_xvfb

# The playfield below the menu bar of a window at X, Y.
playfield() {  # $1 screenshot, $2 X, $3 Y, $4 output
    convert "$1" -crop "632x476+$2+$(($3 + MENU_BAR))" +repage "$4"
}
# The text of the title screen: its saturated colours. The stars are white or pale and move with
# the random seed.
text_mask() {  # $1 picture, $2 output
    convert "$1" -colorspace HSL -channel G -separate +channel -threshold 50% "$2"
}
count_white() { convert "$1" -format "%[fx:round(mean*w*h)]" info:; }
# The blue of "-= Velkaron =-" in the title of a playfield whose top left corner is at $1, $2.
title_drawn() { [ "$(colour_count "400x50+$(($1 + 120))+$(($2 + MENU_BAR + 20))" "rgb(0,30,255)" 15)" -gt 300 ]; }

# --- The reference: the Linux build's title screen.
step "the Linux title screen"
mkdir -p "$WORK/linux"
(cd "$WORK/linux" && exec env SDL_AUDIODRIVER=dummy "$BINARY") >"$WORK/linux-game.log" 2>&1 &
GAME_PID=$!
window=$(timeout 20 xdotool search --sync --classname velkaron | head -n 1) || true
[ -n "$window" ] || fail "the Linux build shows no window within 20 s"
X="" Y="" WIDTH="" HEIGHT="" SCREEN=""
eval "$(xdotool getwindowgeometry --shell "$window")"
wait_until 20 "the Linux build's title" -- title_drawn "$X" "$Y"
import -window root "$WORK/linux.png"
playfield "$WORK/linux.png" "$X" "$Y" "$BUILDDIR/e2e-windows-linux-title.png"
quit_with_escape "Linux build: "

# --- Wine, with a prefix of its own made once for this run.
export WINEPREFIX="$WORK/wineprefix" WINEDEBUG=-all LC_ALL=C.UTF-8
unset WINEARCH
step "making the Wine prefix"
# Its server goes with it, before the folder is removed.
trap 'wineserver -k >/dev/null 2>&1 || true; cleanup' EXIT
# A sound device for Wine, whatever the machine has: F2 below switches a sound that plays.
need_tools pulseaudio pactl setpriv
start_sound_server
timeout 180 wineboot -i >"$WORK/wineboot.log" 2>&1 || fail "wineboot failed"
# Wine draws the windows' frames itself, as Windows does. Left to a window manager (there is none
# here), Wine waits 2 s for one to acknowledge the closing window before the program may end.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >"$WORK/wine-reg.log" 2>&1 ||
    fail "cannot switch Wine's window management off"

WINDOW=""
WIN_X="" WIN_Y=""
start_game() {  # $1: run name
    (cd "$GAME_DIR" && exec wine "$EXE") >"$WORK/wine-$1.log" 2>&1 &
    GAME_PID=$!
    local waited=0 line=""
    while [ -z "$line" ]; do
        kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended before showing its window ($1)"
        [ "$waited" -lt 60 ] || fail "no window captioned '$CAPTION' within 30 s ($1)"
        sleep 0.5
        waited=$((waited + 1))
        line=$(xwininfo -root -tree | grep -F "\"$CAPTION\":" | head -n 1) || true
    done
    WINDOW=$(awk '{print $1}' <<<"$line")
    local name
    name=$(xprop -id "$WINDOW" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME([^)]*) = "\(.*\)"$/\1/p')
    [ "$name" = "$CAPTION" ] || fail "the caption is '$name', not '$CAPTION'"
    # WIDTHxHEIGHT+X+Y of the frame: Wine 8's frame is 3 pixels wide, with a 19-pixel caption bar.
    local geometry frame_x frame_y
    geometry=$(sed -n 's/.*) *\([0-9]*x[0-9]*+-*[0-9]*+-*[0-9]*\) .*/\1/p' <<<"$line")
    [ "${geometry%%+*}" = "$((632 + 6))x$((476 + MENU_BAR + 19 + 6))" ] ||
        fail "the window's frame is ${geometry%%+*}, not the frame of a 632x476 playfield under the menu bar"
    frame_x=$(cut -d+ -f2 <<<"$geometry")
    frame_y=$(cut -d+ -f3 <<<"$geometry")
    WIN_X=$((frame_x + 3))
    WIN_Y=$((frame_y + 3 + 19))
    timeout 5 xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
    wait_until 30 "the title screen under Wine ($1)" -- title_drawn "$WIN_X" "$WIN_Y"
}
shot() {  # $1: name; the whole screen to BUILDDIR/e2e-windows-$1.png
    import -window root "$BUILDDIR/e2e-windows-$1.png"
}
# Esc ends the game with status 0. Without a window manager Wine needs none to acknowledge the
# closing window, so it takes well under 2 s; how long is reported, as a loaded machine stretches it.
quit_quickly() {
    local start=$SECONDS
    key Escape
    wait_for_clean_end "$1: " Esc 20
    step "  Esc: exit status 0 after $((SECONDS - start)) s"
}

# --- First run in the fresh folder.
step "first run"
start_game first
[ -e "$GAME_DIR/HiScore.tab" ] || fail "HiScore.tab was not created in the working folder"
[ ! -s "$GAME_DIR/HiScore.tab" ] || fail "a new HiScore.tab is not empty"
step "  window '$CAPTION', 632x476 under the menu bar; HiScore.tab created empty"

shot title
playfield "$BUILDDIR/e2e-windows-title.png" "$WIN_X" "$WIN_Y" "$WORK/wine-title.png"
text_mask "$BUILDDIR/e2e-windows-linux-title.png" "$WORK/linux-text.png"
text_mask "$WORK/wine-title.png" "$WORK/wine-text.png"
text_pixels=$(count_white "$WORK/linux-text.png")
[ "$text_pixels" -gt 3000 ] || fail "the Linux title screen shows only $text_pixels text pixels"
# Every text pixel of one must lie within 2 pixels of a text pixel of the other. The Windows build's
# SDL_ttf has no HarfBuzz: FreeType's own kerning pulls "Velkaron" in the big title a few pixels
# closer together than on Linux; everything else is the same pixel for pixel.
outside() {  # $1 mask, $2 the other mask: pixels of $1 farther than 2 pixels from any of $2
    convert "$1" \( "$2" -morphology Dilate Square:2 \) -compose Minus_Src -composite \
        -format "%[fx:round(mean*w*h)]" info:
}
linux_only=$(outside "$WORK/linux-text.png" "$WORK/wine-text.png")
wine_only=$(outside "$WORK/wine-text.png" "$WORK/linux-text.png")
for stray in "$linux_only" "$wine_only"; do
    [ $((stray * 100)) -le $((text_pixels * 8)) ] ||
        fail "the title screen's text differs from the Linux build's: $linux_only of its $text_pixels text pixels are not on Windows, $wine_only of Windows' are not on Linux"
done
step "  title text as on Linux: of $text_pixels text pixels, $linux_only not on Windows, $wine_only only there"

# The head-up display's green in the top left corner.
hud_green() { colour_count "100x60+$WIN_X+$((WIN_Y + MENU_BAR))" "rgb(0,255,0)" 20; }
[ "$(hud_green)" -eq 0 ] || fail "the title screen shows green in the HUD's place"
key Return
hud_shown() { [ "$(hud_green)" -gt 100 ]; }
wait_until 20 "the head-up display after Enter" -- hud_shown
shot play
step "  Enter starts play: the head-up display shows"

# Shots are light blue; the column above the ship (which starts in the middle) holds them while
# Space is held.
shots_in_column() {  # $1 screenshot
    convert "$1" -crop "16x300+$((WIN_X + 308))+$((WIN_Y + MENU_BAR + 80))" +repage -colorspace HSL \
        -fx "(u.r > 0.5 && u.r < 0.6 && u.g > 0.4 && u.b > 0.2 && u.b < 0.85) ? 1 : 0" -format "%[fx:round(mean*w*h)]" info:
}
# Without Space, the most any of three screenshots shows there (an enemy may pass through); with it
# held, one screenshot must show a shot's worth more, however few frames the machine lets run.
before=0
for i in 1 2 3; do
    shot "nofire-$i"
    count=$(shots_in_column "$BUILDDIR/e2e-windows-nofire-$i.png")
    [ "$count" -le "$before" ] || before=$count
done
xdotool keydown space
during=0 tries=0
while [ "$during" -le $((before + 30)) ]; do
    alive "waiting for a shot"
    tries=$((tries + 1))
    [ "$tries" -le 50 ] || { xdotool keyup space; fail "Space fired no shots ($during light blue pixels above the ship at most, $before before)"; }
    shot fire
    during=$(shots_in_column "$BUILDDIR/e2e-windows-fire.png")
done
xdotool keyup space
step "  Space fires: $during light blue pixels above the ship, at most $before before"

# F2 switches the sound, and the Options menu's caption for it with it.
drop_down_shown() {  # the drop-down's grey
    [ "$(colour_count "120x40+$((WIN_X + 4))+$((WIN_Y + MENU_BAR + 2))" "rgb(242,242,242)")" -gt 1000 ]
}
menu_shot() {  # $1 name
    key alt+o
    wait_until 20 "the drop-down after Alt+O ($1)" -- drop_down_shown
    shot "$1"
    key Escape Escape
    wait_until 20 "the drop-down closed by Esc ($1)" -- eval '! drop_down_shown'
    convert "$BUILDDIR/e2e-windows-$1.png" -crop "120x40+$((WIN_X + 4))+$((WIN_Y + MENU_BAR + 2))" +repage "$WORK/$1.png"
}
menu_shot menu
alive "after the menu"
key F2
menu_shot menu-after-f2
alive "after F2"
differing=$(compare -metric AE "$WORK/menu.png" "$WORK/menu-after-f2.png" null: 2>&1 || true)
[[ "$differing" =~ ^[0-9]+$ ]] || fail "cannot compare the menu screenshots: $differing"
[ "$differing" -gt 0 ] || fail "F2 did not change the sound item of the menu"
step "  F2 changes the menu's sound item"

quit_quickly "first run"
[ -e "$GAME_DIR/HiScore.tab" ] || fail "HiScore.tab is gone"

# --- A real game over with a prepared table: eight pilots and the last two ranks scored -1, so the
# game qualifies whatever it scores. While its name prompt is open, "another copy of the game" saves
# "Bee" (score 0) at rank 9: the game's save must keep both entries.
step "game over with a prepared table"
# The table with ranks 1 to 8 as prepared and the given rank 9 and 10: name score name score.
table() {
    for _ in 1 2 3 4 5 6 7 8 9 10; do printf '\012%s\000\000' "01.02.2003"; done
    for name in "Wine Pilot 1" "Wine Pilot 2" "Wine Pilot 3" "Wine Pilot 4" "Wine Pilot 5" "Wine Pilot 6" \
        "Wine Pilot 7" "Wine Pilot 8" "$1" "$3"; do
        printf "\\$(printf '%03o' ${#name})%s" "$name"
        head -c $((20 - ${#name})) /dev/zero
    done
    for score in 900000 850000 800000 750000 700000 650000 600000 550000 "$2" "$4"; do
        score=$((score & 0xFFFFFFFF))
        printf "\\$(printf '%03o' $((score & 255)))\\$(printf '%03o' $((score >> 8 & 255)))"
        printf "\\$(printf '%03o' $((score >> 16 & 255)))\\$(printf '%03o' $((score >> 24 & 255)))"
    done
}
table "Wine Pilot 9" -1 "Wine Pilot 10" -1 >"$GAME_DIR/HiScore.tab"
[ "$(stat -c %s "$GAME_DIR/HiScore.tab")" -eq 380 ] || fail "the prepared table is not 380 bytes"
cp "$GAME_DIR/HiScore.tab" "$WORK/prepared.tab"

start_game over
key Return
sleep 0.5
# Flying up into the enemies ends the game soon.
xdotool keydown Up
prompt_open() {
    local grey
    grey=$(import -window root -crop "240x60+$((WIN_X + 196))+$((WIN_Y + 218))" +repage png:- |
        convert - -fill black +opaque "rgb(240,240,240)" -fill white -opaque "rgb(240,240,240)" \
            -format "%[fx:round(mean*w*h)]" info:)
    [ "$grey" -gt 2000 ]
}
waited=0
while ! prompt_open; do
    alive "waiting for the name prompt"
    sleep 0.5
    waited=$((waited + 1))
    [ "$waited" -lt 480 ] || fail "no game over with a name prompt within 240 s"
done
xdotool keyup Up
sleep 0.5
shot prompt
table "Bee" 0 "Wine Pilot 9" -1 >"$WORK/other.tab"
mv "$WORK/other.tab" "$GAME_DIR/HiScore.tab"
xdotool type --delay 50 "Ace"
sleep 0.3
key Return
step "  game over after $((waited / 2)) s; another copy saved Bee; the name prompt answered"

# The save, through the temporary file and the move, in the folder with the non-ASCII name: Ace and
# Bee in ranks 9 and 10 (Ace first unless it scored 0 too), ranks 1 to 8 untouched.
name_at() { dd if="$GAME_DIR/HiScore.tab" bs=1 skip=$((130 + 21 * ($1 - 1))) count=4 2>/dev/null; }
saved() {
    { [ "$(name_at 9)" = "$(printf '\003Ace')" ] && [ "$(name_at 10)" = "$(printf '\003Bee')" ]; } ||
        { [ "$(name_at 9)" = "$(printf '\003Bee')" ] && [ "$(name_at 10)" = "$(printf '\003Ace')" ]; }
}
waited=0
until saved; do
    sleep 0.2
    waited=$((waited + 1))
    [ "$waited" -lt 150 ] || fail "Ace and Bee were not both saved within 30 s of Enter"
done
[ "$(stat -c %s "$GAME_DIR/HiScore.tab")" -eq 380 ] || fail "the saved table is not 380 bytes"
cmp -s -n 104 "$WORK/prepared.tab" "$GAME_DIR/HiScore.tab" || fail "the save changed the stamps of ranks 1 to 8"
cmp -s -n 168 -i 130 "$WORK/prepared.tab" "$GAME_DIR/HiScore.tab" || fail "the save changed the names of ranks 1 to 8"
cmp -s -n 32 -i 340 "$WORK/prepared.tab" "$GAME_DIR/HiScore.tab" || fail "the save changed the scores of ranks 1 to 8"
leftovers=$(find "$GAME_DIR" -maxdepth 1 -type f ! -name HiScore.tab ! -name HiScore.rpl ! -name velkaron.exe ! -name README.txt)
[ -z "$leftovers" ] || fail "the save left files behind: $leftovers"
step "  saved: ranks 9 and 10 are Ace and Bee, ranks 1 to 8 unchanged, no temporary left"

# Ace's replay, kept beside the table through the same Windows calls, read by the Linux build and
# verified by the simulator: the same game on both systems.
if [ -n "${VELKARON_SIM:-}" ]; then
    [ -s "$GAME_DIR/HiScore.rpl" ] || fail "no HiScore.rpl beside the table after the save"
    ace_rank=9
    [ "$(name_at 9)" = "$(printf '\003Ace')" ] || ace_rank=10
    (cd "$GAME_DIR" && "$BINARY" --export-replay "$ace_rank" "$WORK/ace.vkr") >"$WORK/export.log" 2>&1 ||
        fail "--export-replay $ace_rank of the Windows build's HiScore.rpl"
    "$VELKARON_SIM" --verify "$WORK/ace.vkr" >"$WORK/verify.log" 2>&1 || fail "--verify of the Windows build's replay"
    grep -q ": a clean start$" "$WORK/verify.log" || fail "the Windows build's game from the title is not a clean start: $(cat "$WORK/verify.log")"
    step "  Ace's replay, made under Wine, verifies on Linux: $(cat "$WORK/verify.log")"
fi

# The game-over screen alternates with the high-score view: the names' blue must show in the
# name column of ranks 2 to 8 (rank 1 is written in white, the new entry may be too).
names_shown() {
    local picture=$1 rank blue
    for rank in 2 3 4 5 6 7 8; do
        blue=$(convert "$picture" -crop "100x18+$((WIN_X + 255))+$((WIN_Y + MENU_BAR + 112 + 30 * (rank - 1)))" +repage \
            -fuzz 25% -fill black +opaque "rgb(0,0,255)" -fill white -opaque "rgb(0,0,255)" \
            -format "%[fx:round(mean*w*h)]" info:)
        [ "$blue" -gt 40 ] || return 1
    done
}
waited=0
while :; do
    alive "waiting for the high-score view"
    shot hiscore
    names_shown "$BUILDDIR/e2e-windows-hiscore.png" && break
    sleep 0.5
    waited=$((waited + 1))
    [ "$waited" -lt 120 ] || fail "the high-score view with the prepared names did not show within 60 s"
done
step "  the high-score view shows the table's names"
quit_quickly "after the game over"

step "PASS"
