#!/usr/bin/env bash
# The real game's figures under Xvfb, from outside the program (it reads no settings for this):
#
#   start-up  time from exec to the first presented frame. A small poller (python3 + ctypes on
#             libX11) starts the game itself, then reads the top 80 rows of the window's playfield
#             (where the title is drawn; stars are there too) back with XGetImage every 3-5 ms
#             until a pixel is not black. It gives the bracket: the start of the last capture that
#             was still black and the end of the first that was not, both from the exec; the
#             frame came between. Repeated --starts times; the median upper end is the figure.
#   CPU       utime + stime of the game's process from /proc/PID/stat over --seconds, as a share
#             of one core; on the title screen, then in play (Enter, Space held, the ship steered
#             left and right). Xvfb's own share over the same span is given beside it.
#   memory    VmRSS and VmHWM from /proc/PID/status at the end of the play span.
#
# Usage: scripts/measure_game.sh [BINARY] [--seconds N] [--starts N] [--screenshot FILE]
#                                [--shot-after N] [--out DIR]
#   BINARY        the Release game (default build/release/velkaron)
#   --screenshot  also starts a game, plays --shot-after seconds (8) and saves the window as a PNG
#   --out         keeps the logs and a picture of the play span's last frame there
# Needs Xvfb, xdotool, python3 and ImageMagick's import and convert (for the screenshot).
set -euo pipefail

BINARY=build/release/velkaron
SECONDS_MEASURED=20
STARTS=5
SCREENSHOT=""
SHOT_AFTER=8
OUT=""
while [ $# -gt 0 ]; do
    case "$1" in
        --seconds) SECONDS_MEASURED=$2; shift 2 ;;
        --starts) STARTS=$2; shift 2 ;;
        --screenshot) SCREENSHOT=$(readlink -f "$2"); shift 2 ;;
        --shot-after) SHOT_AFTER=$2; shift 2 ;;
        --out) OUT=$(readlink -f "$2"); shift 2 ;;
        -h | --help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
        -*) echo "measure_game: unknown option $1" >&2; exit 2 ;;
        *) BINARY=$1; shift ;;
    esac
done
BINARY=$(readlink -f "$BINARY")
[ -x "$BINARY" ] || { echo "measure_game: $BINARY is not a program" >&2; exit 2; }
for tool in Xvfb xdotool python3; do
    command -v "$tool" >/dev/null || { echo "measure_game: $tool is not installed" >&2; exit 2; }
done

WORK=$(mktemp -d)
if [ -n "$OUT" ]; then mkdir -p "$OUT"; fi
XVFB_PID=""
GAME_PID=""
cleanup() {
    stop_game
    if [ -n "$XVFB_PID" ] && kill -0 "$XVFB_PID" 2>/dev/null; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
    fi
    rm -rf "$WORK"
}
stop_game() {
    if [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null; then
        kill "$GAME_PID" 2>/dev/null || true
        wait "$GAME_PID" 2>/dev/null || true
    fi
    GAME_PID=""
}
trap cleanup EXIT
say() { echo "measure_game: $*" >&2; }

CLK_TCK=$(getconf CLK_TCK)
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }  # utime + stime; the name has no spaces
now_ns() { date +%s%N; }
status_kb() { awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/status"; }
share() {  # ticks_before ticks_after ns_before ns_after -> percent of one core
    awk -v t0="$1" -v t1="$2" -v n0="$3" -v n1="$4" -v hz="$CLK_TCK" \
        'BEGIN { printf "%.2f", 100 * ((t1 - t0) / hz) / ((n1 - n0) / 1e9) }'
}

# --- An X server of our own, black, on a display number it picks itself.
mkfifo "$WORK/displayfd"
Xvfb -displayfd 3 -screen 0 1024x768x24 -br -nolisten tcp 3>"$WORK/displayfd" >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
exec 4<"$WORK/displayfd"
number=""
read -r -t 20 number <&4 || true
exec 4<&-
[ -n "$number" ] || { say "Xvfb did not start: $(cat "$WORK/xvfb.log")"; exit 1; }
export DISPLAY=":$number"
unset WAYLAND_DISPLAY
export SDL_AUDIODRIVER=dummy
say "Xvfb on $DISPLAY; load average $(cut -d' ' -f1-3 /proc/loadavg)"

# --- Start-up: exec to the first frame with something drawn in the playfield.
cat >"$WORK/first_frame.py" <<'EOF'
import ctypes, os, signal, subprocess, sys, time

PLAYFIELD_W, PLAYFIELD_H = 632, 476  # below the menu bar, at the window's bottom
BAND_H = 80  # the playfield's top, where the title is drawn: a small capture keeps the polls quick
binary, folder = sys.argv[1], sys.argv[2]

x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                           ctypes.POINTER(ctypes.c_uint)]

class XClassHint(ctypes.Structure):
    _fields_ = [("res_name", ctypes.c_void_p), ("res_class", ctypes.c_void_p)]

class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]

class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int),
                ("all_event_masks", ctypes.c_long), ("your_event_mask", ctypes.c_long),
                ("do_not_propagate_mask", ctypes.c_long), ("override_redirect", ctypes.c_int),
                ("screen", ctypes.c_void_p)]

x11.XGetClassHint.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XClassHint)]
x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
x11.XGetImage.restype = ctypes.POINTER(XImage)
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XFree.argtypes = [ctypes.c_void_p]
# A window that goes away between two calls must not end the poller.
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
x11.XSetErrorHandler(ERROR_HANDLER)

display = x11.XOpenDisplay(None)
root = x11.XDefaultRootWindow(display)

def game_window():
    r, p, n = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_uint()
    children = ctypes.POINTER(ctypes.c_ulong)()
    if not x11.XQueryTree(display, root, ctypes.byref(r), ctypes.byref(p), ctypes.byref(children), ctypes.byref(n)):
        return None
    found = None
    for i in range(n.value):
        hint = XClassHint()
        if x11.XGetClassHint(display, children[i], ctypes.byref(hint)):
            for name in (hint.res_name, hint.res_class):
                if name:
                    if ctypes.string_at(name) == b"velkaron":
                        found = children[i]
                    x11.XFree(name)
    if children:
        x11.XFree(children)
    return found

def playfield_drawn(window):
    attributes = XWindowAttributes()
    if not x11.XGetWindowAttributes(display, window, ctypes.byref(attributes)) or attributes.map_state != 2:
        return False
    top = max(0, attributes.height - PLAYFIELD_H)
    image = x11.XGetImage(display, window, 0, top, min(PLAYFIELD_W, attributes.width),
                          min(BAND_H, attributes.height - top), 0xFFFFFFFF, 2)  # all planes, ZPixmap
    if not image:
        return False
    img = image.contents
    raw = ctypes.string_at(img.data, img.bytes_per_line * img.height)
    x11.XFree(img.data)
    x11.XFree(image)
    if img.bits_per_pixel == 32:  # B, G, R and a byte that is not colour
        return any(raw[c::4].strip(b"\0") for c in range(3))
    return bool(raw.strip(b"\0"))

started = time.monotonic()
game = subprocess.Popen([binary], cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
window, last_blank, first_drawn = None, 0.0, None
while time.monotonic() - started < 20 and game.poll() is None:
    before = time.monotonic()
    if window is None:
        window = game_window()
    if window is not None:
        if playfield_drawn(window):
            first_drawn = time.monotonic()
            break
        last_blank = before
    time.sleep(0.002)
game.send_signal(signal.SIGTERM)
try:
    game.wait(5)
except subprocess.TimeoutExpired:
    game.kill()
    game.wait()
if first_drawn is None:
    sys.exit("no frame within 20 s")
print(f"{(last_blank - started) * 1000:.1f} {(first_drawn - started) * 1000:.1f}")
EOF

declare -a upper=()
for run in $(seq 1 "$STARTS"); do
    mkdir -p "$WORK/start$run"
    bracket=$(python3 "$WORK/first_frame.py" "$BINARY" "$WORK/start$run")
    read -r lower high <<<"$bracket"
    say "start $run: first frame between $lower and $high ms after exec"
    upper+=("$high")
done
START_MEDIAN=$(printf '%s\n' "${upper[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')

# --- A running game: CPU, memory.
WINDOW=""
start_game() {  # $1: run name
    mkdir -p "$WORK/$1"
    (cd "$WORK/$1" && exec "$BINARY") >"$WORK/game-$1.log" 2>&1 &
    GAME_PID=$!
    WINDOW=$(timeout 20 xdotool search --sync --classname velkaron | head -n 1) || true
    [ -n "$WINDOW" ] || { say "no game window within 20 s"; exit 1; }
    timeout 5 xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
}
key() { xdotool key --clearmodifiers "$@"; }

measure_span() {  # $1: what; sets CPU_GAME and CPU_XVFB
    local g0 x0 n0 g1 x1 n1
    g0=$(ticks "$GAME_PID"); x0=$(ticks "$XVFB_PID"); n0=$(now_ns)
    sleep "$SECONDS_MEASURED"
    g1=$(ticks "$GAME_PID"); x1=$(ticks "$XVFB_PID"); n1=$(now_ns)
    CPU_GAME=$(share "$g0" "$g1" "$n0" "$n1")
    CPU_XVFB=$(share "$x0" "$x1" "$n0" "$n1")
    say "$1: game $CPU_GAME % of one core, Xvfb $CPU_XVFB %, over $SECONDS_MEASURED s"
}

# Steers left and right with Space held until stopped; the xdotool calls cost the game nothing.
steer() {
    xdotool keydown space
    while true; do
        for direction in Left Right Up Down Right Left; do
            xdotool keydown "$direction"
            sleep 0.6
            xdotool keyup "$direction"
        done
    done
}

start_game cpu
sleep 3  # past start-up: the title screen at its steady 50 frames per second
measure_span "title screen"
CPU_TITLE=$CPU_GAME XVFB_TITLE=$CPU_XVFB
key Return
sleep 1
steer &
STEER_PID=$!
measure_span "in play"
CPU_PLAY=$CPU_GAME XVFB_PLAY=$CPU_XVFB
RSS_KB=$(status_kb "$GAME_PID" VmRSS)
HWM_KB=$(status_kb "$GAME_PID" VmHWM)
if [ -n "$OUT" ]; then import -window "$WINDOW" "$OUT/end-of-play.png" 2>/dev/null || true; fi
kill "$STEER_PID" 2>/dev/null || true
wait "$STEER_PID" 2>/dev/null || true
xdotool keyup space Left Right Up Down 2>/dev/null || true
stop_game
say "memory at the end of play: VmRSS $RSS_KB kB, VmHWM $HWM_KB kB"

# --- The picture of a game in play.
if [ -n "$SCREENSHOT" ]; then
    start_game screenshot
    sleep 1
    key Return
    sleep 0.5
    steer &
    STEER_PID=$!
    sleep "$SHOT_AFTER"
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    import -window root "$WORK/root.png"
    kill "$STEER_PID" 2>/dev/null || true
    wait "$STEER_PID" 2>/dev/null || true
    xdotool keyup space Left Right Up Down 2>/dev/null || true
    convert "$WORK/root.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$SCREENSHOT"
    stop_game
    say "screenshot $SCREENSHOT (${WIDTH}x${HEIGHT})"
fi

if [ -n "$OUT" ]; then cp "$WORK"/game-*.log "$WORK/xvfb.log" "$OUT/" 2>/dev/null || true; fi
mb() { awk -v kb="$1" 'BEGIN { printf "%.1f", kb / 1024 }'; }
cat <<EOF
| figure | value |
|---|---:|
| start to first frame (median of $STARTS, ms; upper bounds $(printf '%s ' "${upper[@]}")) | $START_MEDIAN |
| CPU on the title screen, % of one core (Xvfb: $XVFB_TITLE) | $CPU_TITLE |
| CPU in play, % of one core (Xvfb: $XVFB_PLAY) | $CPU_PLAY |
| resident memory at the end of play, MB (VmRSS) | $(mb "$RSS_KB") |
| peak resident memory, MB (VmHWM) | $(mb "$HWM_KB") |
| load average at the end | $(cut -d' ' -f1-3 /proc/loadavg) |
EOF
