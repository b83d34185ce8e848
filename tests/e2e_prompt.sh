#!/usr/bin/env bash
# The name prompt in the real game in a real X server: Space held through the death (so the X
# server repeats it) types nothing, and the name typed after its release is the one stored; Enter
# held into the prompt leaves the field the name typed after it; then a
# hang-up at the prompt ends the game cleanly with the entry saved and no name. The first game's
# replay is kept in HiScore.rpl, verifies headless (velkaron-sim --verify), and watched in the real
# game (--replay) ends on the score it verified with.
#
# Usage: e2e_prompt.sh BINARY BUILDDIR VELKARON_SIM   (screenshots go to BUILDDIR/e2e-prompt-*.png)
set -euo pipefail

BINARY=$(readlink -f "$1")
BUILDDIR=$(readlink -f "$2")
SIM=$(readlink -f "$3")

E2E_NAME=e2e_prompt
E2E_LOGS="game*.log"
# shellcheck source=tests/e2e_lib.sh
. "$(dirname "$0")/e2e_lib.sh"

need_tools Xvfb xdotool import convert od dd

start_xvfb

# A table of ten entries scored -1: whatever the game ends with makes rank 1.
mkdir -p "$WORK/game"
{
    head -c 340 /dev/zero
    for _ in 1 2 3 4 5 6 7 8 9 10; do printf '\377\377\377\377'; done
} >"$WORK/game/HiScore.tab"

(cd "$WORK/game" && exec env SDL_AUDIODRIVER=dummy "$BINARY") >"$WORK/game.log" 2>&1 &
GAME_PID=$!
find_game_window
timeout 5 xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
sleep 0.5

# The prompt is up when the middle of the window shows the box's grey.
prompt_open() {
    local X="" Y="" WIDTH="" HEIGHT="" SCREEN=""
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    local crop="240x60+$((X + WIDTH / 2 - 120))+$((Y + HEIGHT / 2 - 30))"
    local grey
    grey=$(import -window root -crop "$crop" +repage png:- |
        convert - -fill black +opaque "rgb(240,240,240)" -fill white -opaque "rgb(240,240,240)" \
            -format "%[fx:round(mean*w*h)]" info:)
    [ "$grey" -gt 2000 ]
}

wait_for_prompt() {  # $1: seconds
    local waited=0
    while ! prompt_open; do
        alive "waiting for the name prompt"
        sleep 0.5
        waited=$((waited + 1))
        [ "$waited" -lt $(($1 * 2)) ] || fail "no name prompt within $1 s"
    done
}

# rank N (1 to 10): "score length name"
entry() {
    local n=$(($1 - 1))
    local score length name
    score=$(od -An -t d4 -j $((340 + 4 * n)) -N 4 "$WORK/game/HiScore.tab" | tr -d ' ')
    length=$(od -An -t u1 -j $((130 + 21 * n)) -N 1 "$WORK/game/HiScore.tab" | tr -d ' ')
    name=$(dd if="$WORK/game/HiScore.tab" bs=1 skip=$((131 + 21 * n)) count="$length" 2>/dev/null)
    echo "$score $length $name"
}

# --- A game: flying up into the enemies ends it soon; Space held from a moment before the end.
step "held Space through the death"
key Return
sleep 0.5
xdotool keydown Up
sleep 10
xdotool keydown space
wait_for_prompt 150
# The repeats of the held key arrive all the while.
sleep 1.5
import -window root "$BUILDDIR/e2e-prompt-held.png"
xdotool keyup space
xdotool keyup Up
sleep 0.3
xdotool type --delay 50 "Ace"
sleep 0.3
import -window root "$BUILDDIR/e2e-prompt-typed.png"
key Return
waited=0
while [ "$(stat -c %s "$WORK/game/HiScore.tab")" -ne 380 ] || [ "$(entry 1 | cut -d' ' -f1)" = "-1" ]; do
    sleep 0.2
    waited=$((waited + 1))
    [ "$waited" -lt 150 ] || fail "the entry was not saved within 30 s of Enter"
done
read -r score length name < <(entry 1)
step "  rank 1: score $score, name '$name'"
[ "$length" -eq 3 ] && [ "$name" = "Ace" ] || fail "the stored name is '$name' ($length characters), not 'Ace'"
alive "after the prompt"

# --- Its replay, written right after the table, taken out of HiScore.rpl and verified headless.
step "the game's replay"
[ -s "$WORK/game/HiScore.rpl" ] || fail "no HiScore.rpl beside the table after the save"
(cd "$WORK/game" && "$BINARY" --export-replay 1 "$WORK/ace.vkr") >"$WORK/export.log" 2>&1 ||
    fail "--export-replay 1: $(cat "$WORK/export.log")"
"$SIM" --verify "$WORK/ace.vkr" >"$WORK/verify.log" 2>&1 || fail "--verify: $(cat "$WORK/verify.log")"
verified=$(sed -n 's/^score \(-\{0,1\}[0-9]*\), .*every check matched$/\1/p' "$WORK/verify.log")
[ "$verified" = "$score" ] || fail "the replay verifies with score '$verified', the table holds $score"
grep -q ": a clean start$" "$WORK/verify.log" || fail "a game from the title is not a clean start: $(cat "$WORK/verify.log")"
ace_score=$score
step "  verified: $(tr '\n' ' ' <"$WORK/verify.log")"

# --- A game whose player presses Enter as the ship dies and still holds it as the prompt opens:
# the field takes the name typed once it is let go.
step "held Enter into the prompt"
sleep 1
key Return
sleep 0.5
xdotool keydown Up
sleep 10
xdotool keydown Return
wait_for_prompt 150
sleep 0.1
xdotool keyup Return
xdotool keyup Up
sleep 0.3
xdotool type --delay 50 "Bee"
sleep 0.3
import -window root "$BUILDDIR/e2e-prompt-held-enter.png"
key Return
bee_saved() { [ "$(entry 1 | cut -d' ' -f3)" = "Bee" ] || [ "$(entry 2 | cut -d' ' -f3)" = "Bee" ]; }
wait_until 30 "the entry named Bee" -- bee_saved
step "  saved as 'Bee'"
alive "after the prompt"

# --- Another game, ended the same way; the terminal goes away while the name is asked.
step "hang-up at the prompt"
sleep 1
key Return
sleep 0.5
xdotool keydown Up
wait_for_prompt 150
xdotool keyup Up
kill -HUP "$GAME_PID"
wait_for_clean_end "at the prompt: " SIGHUP
# Three entries now, "Ace", "Bee" and the new one with no name, in the order of their scores.
saved=0 named=0
for rank in 1 2 3 4; do
    read -r score length name < <(entry "$rank")
    [ "$score" = "-1" ] && continue
    saved=$((saved + 1))
    case $name in Ace | Bee) named=$((named + 1)) ;; esac
    [ "$name" = "Ace" ] || [ "$name" = "Bee" ] || [ "$length" -eq 0 ] || fail "rank $rank holds the name '$name'"
done
[ "$saved" -eq 3 ] && [ "$named" -eq 2 ] || fail "the table holds $saved entries after the hang-up, not Ace, Bee and the new one"
step "  exit status 0, the entry saved without a name"

# --- The replay watched in the real game, at four times the speed: it ends on the score it
# verified with (the game says so on stderr, and the screen says "REPLAY OVER").
step "watching the replay"
(cd "$WORK/game" && exec env SDL_AUDIODRIVER=dummy "$BINARY" --replay "$WORK/ace.vkr") >"$WORK/game-replay.log" 2>&1 &
GAME_PID=$!
find_game_window "watching: "
timeout 5 xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
sleep 0.5
key 4
replay_over() { grep -q "the replay ended at frame" "$WORK/game-replay.log"; }
wait_until 120 "the replay's end" -- replay_over
import -window root "$BUILDDIR/e2e-prompt-replay-over.png"
watched=$(sed -n 's/.*the replay ended at frame [0-9]* with score \(-\{0,1\}[0-9]*\)$/\1/p' "$WORK/game-replay.log")
[ "$watched" = "$ace_score" ] || fail "the watched replay ended on score '$watched', not $ace_score"
step "  ended on score $watched"
key Escape
sleep 0.5
alive "after Esc stopped the replay"
key Escape
wait_for_clean_end "after the replay: " "Esc on the title screen"

step "PASS"
