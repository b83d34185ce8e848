#!/usr/bin/env bash
# Both ways to the screen, in a real X server of 1920x1080: SDL's software renderer and its OpenGL
# renderer (llvmpipe under Xvfb), each asked for with SDL_RENDER_DRIVER. On each: the line on stderr
# naming the renderer, the menu bar drawn once however many frames run under an open menu, F3 to
# full screen (the picture twice its size, centred) and back. The title screen's text in full
# screen is the same, pixel for pixel, on both.
#
# Usage: e2e_renderers.sh BINARY BUILDDIR   (screenshots go to BUILDDIR/e2e-renderer-*.png)
set -euo pipefail

BINARY=$(readlink -f "$1")
BUILDDIR=$(readlink -f "$2")
MENU_BAR=20

E2E_NAME=e2e_renderers
E2E_LOGS="game*.log"
# shellcheck source=tests/e2e_lib.sh
. "$(dirname "$0")/e2e_lib.sh"

need_tools Xvfb xdotool import convert python3

start_xvfb 1920x1080
xdotool mousemove 0 0  # the pointer away from the menu bar

WINDOW=""
start_game() {  # $1: renderer
    mkdir -p "$WORK/$1"
    # Mesa's threads leave a few allocations behind at exit that are the GL driver's, not the game's.
    local sanitizer=${ASAN_OPTIONS:-}
    [ "$1" = software ] || sanitizer="$sanitizer:detect_leaks=0"
    (cd "$WORK/$1" && exec env SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER="$1" ASAN_OPTIONS="$sanitizer" "$BINARY") \
        >"$WORK/game-$1.log" 2>&1 &
    GAME_PID=$!
    find_game_window
    timeout 5 xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
}
captions_drawn() {  # the menu bar's black captions on its white
    # Both: until the game first paints, the new window shows the black screen behind it, and its
    # first paint is the bar without captions.
    local strip
    strip=$(in_window 200x$((MENU_BAR - 4)) 0 2)
    [ "$(colour_count "$strip" "rgb(0,0,0)" 20)" -gt 50 ] && [ "$(colour_count "$strip" "rgb(255,255,255)" 5)" -gt 1500 ]
}
# The blue of "-= Velkaron =-" in full screen: the picture twice its size, centred.
title_in_full_screen() { [ "$(colour_count 800x100+560+100 "rgb(0,30,255)" 15)" -gt 1200 ]; }
window_shot() {  # $1: file; the window's client area only
    local WIDTH="" HEIGHT="" X="" Y="" SCREEN=""
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    import -window root "$WORK/root.png"
    convert "$WORK/root.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$1"
}
differing() {  # the number of pixels that differ between two pictures
    local count
    count=$(compare -metric AE "$1" "$2" null: 2>&1 || true)
    [[ "$count" =~ ^[0-9]+$ ]] || fail "cannot compare $1 and $2: $count"
    echo "$count"
}

for renderer in software opengl; do
    step "$renderer"
    start_game "$renderer"
    # Said once the renderer is made, which may be after the window shows.
    said="^velkaron: drawing with SDL's $renderer renderer: SDL_RENDER_DRIVER asks for it$"
    names_renderer() { grep -q "$said" "$WORK/game-$renderer.log"; }
    wait_until 20 "$renderer: the line on stderr naming the renderer" -- names_renderer
    size_is 632 $((476 + MENU_BAR)) "at start"

    # The menu bar's captions are drawn once per change, not once more with every frame under an
    # open drop-down: About reads the same with Options open as with the menu closed.
    wait_until 20 "$renderer: the menu bar's captions" -- captions_drawn
    window_shot "$WORK/closed.png"
    key alt+o
    wait_until 20 "$renderer: the drop-down after Alt+O" -- drop_down_open
    sleep 1.5  # frames run under the open drop-down
    alive "after Alt+O"
    window_shot "$BUILDDIR/e2e-renderer-$renderer-menu.png"
    key Escape Escape
    convert "$WORK/closed.png" -crop "140x$((MENU_BAR - 2))+70+0" +repage "$WORK/closed-bar.png"
    convert "$BUILDDIR/e2e-renderer-$renderer-menu.png" -crop "140x$((MENU_BAR - 2))+70+0" +repage "$WORK/open-bar.png"
    if [ "$(differing "$WORK/closed-bar.png" "$WORK/open-bar.png")" -ne 0 ]; then
        cp "$WORK/closed.png" "$BUILDDIR/e2e-renderer-$renderer-closed.png"
        fail "$renderer: the menu bar beside the open drop-down changed while frames ran under it" \
            "(e2e-renderer-$renderer-closed.png and -menu.png)"
    fi

    key F3
    becomes_size 1920 1080 "$renderer: in full screen"
    wait_until 20 "$renderer: the title in full screen" -- title_in_full_screen
    # The stars move on, the text stays: the far layer's stars move 3 pixels a second here, so a
    # star under a letter is gone from it in the next of three shots 2 s apart.
    import -window root "$BUILDDIR/e2e-renderer-$renderer.png"
    sleep 2
    import -window root "$WORK/$renderer-later.png"
    sleep 2
    import -window root "$WORK/$renderer-last.png"
    step "  screenshot $BUILDDIR/e2e-renderer-$renderer.png"

    key F3
    becomes_size 632 $((476 + MENU_BAR)) "$renderer: back in a window"
    quit_with_escape "$renderer: "
done

# The text of the title screen, each pixel as at least two of the three shots show it (a star passes
# in one at most), compared between the paths: the same pixels in the same places, but for a
# star's faint tint here and there.
cat >"$WORK/text.py" <<'EOF'
import subprocess, sys

W, H = 1920, 1080
LEFT, TOP, RIGHT, BOTTOM = 320, 60, 1600, 1020  # twice 640 x 480, centred

def pixels(path):
    return subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout

def steady_text(a, b, c):
    text = {}
    for y in range(TOP, BOTTOM):
        row = y * W * 3
        for x in range(LEFT, RIGHT):
            i = row + x * 3
            pa, pb, pc = a[i:i + 3], b[i:i + 3], c[i:i + 3]
            p = pa if pa in (pb, pc) else pb if pb == pc else None
            if p is None or max(p) - min(p) < 64:  # moving, or a star's grey, or black
                continue
            text[(x, y)] = p
    return text

software = steady_text(*(pixels(path) for path in sys.argv[1:4]))
opengl = steady_text(*(pixels(path) for path in sys.argv[4:7]))
both = software.keys() & opengl.keys()
# A star's faint glow under the edge of a letter tints it a little, differently in each run. A path
# that draws the text differently differs in thousands.
tinted = sum(1 for key in both if software[key] != opengl[key])
unlike = sum(1 for key in both if max(abs(a - b) for a, b in zip(software[key], opengl[key])) > 16)
print(f"text pixels: software {len(software)}, opengl {len(opengl)}, in both {len(both)}, "
      f"tinted {tinted}, unlike {unlike}")
if (len(both) < 10000 or len(both) < 0.98 * max(len(software), len(opengl)) or unlike > 0.0005 * len(both)
        or tinted > 0.01 * len(both)):
    sys.exit(1)
EOF
result=$(python3 "$WORK/text.py" "$BUILDDIR/e2e-renderer-software.png" "$WORK/software-later.png" \
    "$WORK/software-last.png" "$BUILDDIR/e2e-renderer-opengl.png" "$WORK/opengl-later.png" "$WORK/opengl-last.png") ||
    fail "the title's text differs between the software and the OpenGL renderer: $result"
step "  $result"
step "PASS"
