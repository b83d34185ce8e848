#!/usr/bin/env bash
# The real game's figures, and those of the games a Linux player would pick instead, taken side by
# side in one run: each program alone on its own Xvfb 1024x768x24 with SDL's dummy audio driver.
#
#   start-up     exec until the first top-level window is mapped (an Xlib watcher on the root
#                window starts the program itself); for Velkaron also until the first frame is on
#                screen (the top of the playfield read back, each time the X server reports that the
#                window's pixels changed, until a pixel is lit). --starts runs of
#                every program, taken in turn (A B C A B C ...) so that a busy moment hits all alike.
#   CPU          utime + stime from /proc over --seconds on the title screen, then in play with fire
#                held and the ship steered; the X server's own over the same span.
#   memory       VmRSS and the peak VmHWM from /proc/PID/status at the end of play.
#   full screen  with --fullscreen: every Velkaron build on an Xvfb of each size, F3 pressed, the
#                title screen's CPU (game and X server) over 10 s, beside the window's.
#   long play    with --long MINUTES: every Velkaron build played with random keys that long,
#                VmHWM read every 30 s.
#
# Usage: scripts/measure_game.sh [--game NAME=COMMAND]... [--no-peers] [--starts N] [--seconds N]
#                                [--fullscreen "1920x1080 3840x2160"] [--long MINUTES] [--display N]
#                                [--startup-only] [--out DIR] [--screenshot FILE] [--shot-after N] [--as-root]
#   --game        a Velkaron build to measure, as a name and a command line (environment settings
#                 first, as env takes them: "opengl=SDL_RENDER_DRIVER=opengl build/release/velkaron");
#                 repeatable; default "Velkaron=build/release/velkaron"
#   --no-peers    leaves out XGalaga++, Kobo Deluxe and Chromium B.S.U. (measured when installed)
#   --startup-only  only the start-up runs
#   --display     the first X display number to use (the next ones follow); default: Xvfb picks
#   --out         keeps logs, pictures and the tables (tables.md) there
#   --screenshot  also saves the first game's window after --shot-after (8) seconds of play
#   --as-root     run as root the programs that the script, run as root, would otherwise run as the
#                 unprivileged user nobody (65534)
# Needs Xvfb, xdotool, python3 (ctypes over libX11), and ImageMagick for --screenshot.
set -euo pipefail

GAMES=()
PEERS=1
STARTUP_ONLY=0
STARTS=4
SECONDS_MEASURED=20
FULLSCREEN=""
LONG_MINUTES=0
DISPLAY_BASE=""
OUT=""
SCREENSHOT=""
SHOT_AFTER=8
AS_ROOT=0
while [ $# -gt 0 ]; do
    case "$1" in
        --game) GAMES+=("$2"); shift 2 ;;
        --no-peers) PEERS=0; shift ;;
        --startup-only) STARTUP_ONLY=1; shift ;;
        --starts) STARTS=$2; shift 2 ;;
        --seconds) SECONDS_MEASURED=$2; shift 2 ;;
        --fullscreen) FULLSCREEN=$2; shift 2 ;;
        --long) LONG_MINUTES=$2; shift 2 ;;
        --display) DISPLAY_BASE=$2; shift 2 ;;
        --out) OUT=$(readlink -f "$2"); shift 2 ;;
        --screenshot) SCREENSHOT=$(readlink -f "$2"); shift 2 ;;
        --shot-after) SHOT_AFTER=$2; shift 2 ;;
        --as-root) AS_ROOT=1; shift ;;
        -h | --help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
        *) echo "measure_game: unknown argument $1" >&2; exit 2 ;;
    esac
done
[ ${#GAMES[@]} -gt 0 ] || GAMES=("Velkaron=build/release/velkaron")
# Players are not root, and some libraries act differently for root (Xlib keeps no Compose cache).
PLAYER_UID=""
[ "$(id -u)" != 0 ] || [ "$AS_ROOT" = 1 ] || PLAYER_UID=65534
for tool in Xvfb xdotool python3; do
    command -v "$tool" >/dev/null || { echo "measure_game: $tool is not installed" >&2; exit 2; }
done

WORK=$(mktemp -d)
[ -z "$PLAYER_UID" ] || chmod 755 "$WORK"  # the player's homes are inside
[ -z "$OUT" ] || mkdir -p "$OUT"
say() { echo "measure_game: $*" >&2; }
CLK_TCK=$(getconf CLK_TCK)

# --- The programs: a name, a kind, a command line. Velkaron builds first, then the peers.
NAMES=() KINDS=() COMMANDS=()
for game in "${GAMES[@]}"; do
    name=${game%%=*} command=${game#*=}
    read -r -a words <<<"$command"
    last=$((${#words[@]} - 1))
    words[last]=$(readlink -f "${words[last]}")
    [ -x "${words[last]}" ] || { say "${words[last]} is not a program"; exit 2; }
    NAMES+=("$name") KINDS+=(velkaron) COMMANDS+=("${words[*]}")
done
if [ "$PEERS" = 1 ]; then
    [ -x /usr/games/xgalaga++ ] && { NAMES+=("XGalaga++"); KINDS+=(xgalaga); COMMANDS+=(/usr/games/xgalaga++); }
    [ -x /usr/games/kobodl ] && { NAMES+=("Kobo Deluxe"); KINDS+=(kobo); COMMANDS+=(/usr/games/kobodl); }
    [ -x /usr/games/chromium-bsu ] && {
        NAMES+=("Chromium B.S.U."); KINDS+=(chromium); COMMANDS+=(/usr/games/chromium-bsu); }
fi
COUNT=${#NAMES[@]}

# --- X servers, one per program, each on a display of its own.
XVFB_PIDS=() XVFB_DISPLAYS=() FIFO_COUNT=0
GAME_PID=""
cleanup() {
    stop_game
    for pid in "${XVFB_PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$WORK"
}
trap cleanup EXIT

start_xvfb() {  # $1 screen size; prints "PID DISPLAY"
    local fifo number="" pid
    if [ -n "$DISPLAY_BASE" ]; then
        number=$((DISPLAY_BASE + ${#XVFB_PIDS[@]}))
        Xvfb ":$number" -screen 0 "$1x24" -br -nolisten tcp >"$WORK/xvfb-$number.log" 2>&1 &
        pid=$!
        for _ in $(seq 100); do [ -S "/tmp/.X11-unix/X$number" ] && break; sleep 0.05; done
    else
        fifo=$WORK/displayfd-$((FIFO_COUNT += 1))
        mkfifo "$fifo"
        Xvfb -displayfd 3 -screen 0 "$1x24" -br -nolisten tcp 3>"$fifo" >"$WORK/xvfb-${#XVFB_PIDS[@]}.log" 2>&1 &
        pid=$!
        exec 4<"$fifo"
        read -r -t 20 number <&4 || true
        exec 4<&-
    fi
    [ -n "$number" ] || { say "Xvfb did not start"; exit 1; }
    XVFB_PIDS+=("$pid") XVFB_DISPLAYS+=(":$number")
}
stop_xvfb() {  # the last one started
    local last=$((${#XVFB_PIDS[@]} - 1))
    kill "${XVFB_PIDS[last]}" 2>/dev/null || true
    wait "${XVFB_PIDS[last]}" 2>/dev/null || true
    unset 'XVFB_PIDS[last]' 'XVFB_DISPLAYS[last]'
}

# --- The launcher: starts a program with a fresh home, watches the root window for its first map.
cat >"$WORK/launch.py" <<'EOF'
import ctypes, os, select, signal, subprocess, sys, time

mode, kind, home = sys.argv[1], sys.argv[2], sys.argv[3]
command = sys.argv[4:]
PLAYFIELD_W, PLAYFIELD_H, BAND_H = 632, 476, 80  # Velkaron's playfield; the title is at its top

x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XPending.argtypes = [ctypes.c_void_p]
x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
x11.XConnectionNumber.argtypes = [ctypes.c_void_p]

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

x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
x11.XGetImage.restype = ctypes.POINTER(XImage)
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XFree.argtypes = [ctypes.c_void_p]
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
x11.XSetErrorHandler(ERROR_HANDLER)

MAP_NOTIFY, SUBSTRUCTURE_NOTIFY = 19, 1 << 19
class XMapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("override_redirect", ctypes.c_int)]
class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xmap", XMapEvent), ("pad", ctypes.c_long * 24)]

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
root = x11.XDefaultRootWindow(display)
x11.XSelectInput(display, root, SUBSTRUCTURE_NOTIFY)
x11.XSync(display, 0)

def playfield_drawn(window):
    attributes = XWindowAttributes()
    if not x11.XGetWindowAttributes(display, window, ctypes.byref(attributes)) or attributes.map_state != 2:
        return False
    top = max(0, attributes.height - PLAYFIELD_H)
    image = x11.XGetImage(display, window, 0, top, min(PLAYFIELD_W, attributes.width),
                          min(BAND_H, attributes.height - top), 0xFFFFFFFF, 2)
    if not image:
        return False
    img = image.contents
    raw = ctypes.string_at(img.data, img.bytes_per_line * img.height)
    x11.XFree(img.data)
    x11.XFree(image)
    if img.bits_per_pixel == 32:
        return any(raw[c::4].strip(b"\0") for c in range(3))
    return bool(raw.strip(b"\0"))

env = dict(os.environ, HOME=home, SDL_AUDIODRIVER="dummy", ALSOFT_DRIVERS="null", ALSOFT_LOGLEVEL="2")
while command and "=" in command[0] and not command[0].startswith("/"):
    key, value = command.pop(0).split("=", 1)
    env[key] = value
log = open(os.path.join(home, "stderr.log"), "w")
started = time.monotonic()
player = {}
if os.environ.get("MEASURE_UID"):
    uid = int(os.environ["MEASURE_UID"])
    player = dict(user=uid, group=uid, extra_groups=[])
game = subprocess.Popen(command, cwd=home, env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                        start_new_session=True, **player)
fd = x11.XConnectionNumber(display)
event = XEvent()
window, map_ms = None, None
while window is None and time.monotonic() - started < 30 and game.poll() is None:
    while x11.XPending(display):
        x11.XNextEvent(display, ctypes.byref(event))
        if event.type == MAP_NOTIFY and event.xmap.event == root and window is None:
            map_ms = (time.monotonic() - started) * 1000
            window = event.xmap.window
    if window is None:
        select.select([fd], [], [], 0.005)
if window is None:
    game.kill()
    sys.exit("no window within 30 s")
frame_ms = None
if kind == "velkaron":
    # The X server says when the window's pixels change; they are read back only then, so the
    # watching takes nothing from the game while it starts.
    damage_lib = ctypes.CDLL("libXdamage.so.1")
    damage_lib.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                                 ctypes.POINTER(ctypes.c_int)]
    damage_lib.XDamageCreate.restype = ctypes.c_ulong
    damage_lib.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
    damage_lib.XDamageSubtract.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
    event_base, error_base = ctypes.c_int(), ctypes.c_int()
    damage_lib.XDamageQueryExtension(display, ctypes.byref(event_base), ctypes.byref(error_base))
    damage = damage_lib.XDamageCreate(display, window, 3)  # one event until the damage is taken away
    x11.XSync(display, 0)
    check = True
    while frame_ms is None and time.monotonic() - started < 30 and game.poll() is None:
        if check:
            check = False
            damage_lib.XDamageSubtract(display, damage, 0, 0)
            if playfield_drawn(window):
                frame_ms = (time.monotonic() - started) * 1000
                break
        while x11.XPending(display):
            x11.XNextEvent(display, ctypes.byref(event))
            if event.type == event_base.value:
                check = True
        if not check:
            select.select([fd], [], [], 0.05)
if mode == "startup":
    game.send_signal(signal.SIGTERM)
    try:
        game.wait(5)
    except subprocess.TimeoutExpired:
        game.kill()
        game.wait()
frame = f"{frame_ms:.1f}" if frame_ms is not None else "-"
print(f"{game.pid} {window} {map_ms:.1f} {frame}")
EOF

# Each program keeps one home over all its runs, as on a player's machine: what a first start
# leaves behind (settings, caches) serves the later ones.
launch() {  # $1 mode (startup|run), $2 program index, $3 display; sets PID WINDOW MAP_MS FRAME_MS
    local home=$WORK/home-$2 kind=${KINDS[$2]} extra=()
    if [ ! -d "$home" ]; then
        mkdir -p "$home"
        case $kind in
            kobo) mkdir -p "$home/scores" ;;
            chromium) printf 'gameSkillBase 0.2\n' >"$home/.chromium-bsu" ;;  # easiest: play is not cut short
        esac
        [ -z "$PLAYER_UID" ] || chown -R "$PLAYER_UID:$PLAYER_UID" "$home"
    fi
    [ "$kind" != kobo ] || extra=(-scores "$home/scores")
    local line
    # shellcheck disable=SC2086
    line=$(DISPLAY=$3 MEASURE_UID=$PLAYER_UID python3 "$WORK/launch.py" "$1" "$kind" "$home" ${COMMANDS[$2]} "${extra[@]}") ||
        { say "${NAMES[$2]} did not start: $(cat "$home/stderr.log" 2>/dev/null)"; exit 1; }
    read -r PID WINDOW MAP_MS FRAME_MS <<<"$line"
    LAST_HOME=$home
}
stop_game() {
    if [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null; then
        kill "$GAME_PID" 2>/dev/null || true
        for _ in $(seq 50); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$GAME_PID" 2>/dev/null || true
    fi
    GAME_PID=""
}
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }  # utime + stime, all threads
now_ns() { date +%s%N; }
share() { awk -v t="$1" -v n="$2" -v hz="$CLK_TCK" 'BEGIN { printf "%.1f", 100 * (t / hz) / (n / 1e9) }'; }
status_mb() { awk -v key="$2:" '$1 == key { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }

# --- Start-up, in turn.
for ((i = 0; i < COUNT; i++)); do start_xvfb 1024x768; done
declare -A MAPS FRAMES
say "start-up: $STARTS runs of each, in turn; load average $(cut -d' ' -f1-3 /proc/loadavg)"
for ((run = 1; run <= STARTS; run++)); do
    for ((i = 0; i < COUNT; i++)); do
        launch startup "$i" "${XVFB_DISPLAYS[i]}"
        MAPS[$i]="${MAPS[$i]:-} $MAP_MS"
        [ "$FRAME_MS" = - ] || FRAMES[$i]="${FRAMES[$i]:-} $FRAME_MS"
        say "  ${NAMES[i]}: mapped after $MAP_MS ms, first frame $FRAME_MS ms"
        sleep 0.5
    done
done
START_LOAD=$(cut -d' ' -f1-3 /proc/loadavg)

# --- CPU and memory, one program at a time on its own display.
measure_span() {  # $1 X server pid; $2 seconds; sets CPU_GAME CPU_X
    local g0 x0 n0 g1 x1 n1
    g0=$(ticks "$GAME_PID"); x0=$(ticks "$1"); n0=$(now_ns)
    sleep "$2"
    g1=$(ticks "$GAME_PID"); x1=$(ticks "$1"); n1=$(now_ns)
    CPU_GAME=$(share $((g1 - g0)) $((n1 - n0)))
    CPU_X=$(share $((x1 - x0)) $((n1 - n0)))
}
focus() {  # $1 display
    local WIDTH=0 HEIGHT=0 X=0 Y=0 SCREEN=0
    eval "$(DISPLAY=$1 xdotool getwindowgeometry --shell "$WINDOW" 2>/dev/null)" || true
    DISPLAY=$1 xdotool mousemove "$((X + WIDTH / 2))" "$((Y + HEIGHT / 2))" 2>/dev/null || true
    DISPLAY=$1 timeout 5 xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
}
start_play() {  # $1 kind, $2 display
    local d=$2
    case $1 in
        velkaron) DISPLAY=$d xdotool key Return; sleep 1 ;;
        xgalaga) DISPLAY=$d xdotool key s; sleep 2 ;;
        chromium) DISPLAY=$d xdotool key Return; sleep 3 ;;
        kobo)
            DISPLAY=$d xdotool key space; sleep 1.5
            DISPLAY=$d xdotool type --delay 120 peer; sleep 0.3
            DISPLAY=$d xdotool key Return; sleep 1  # the name
            DISPLAY=$d xdotool key Return; sleep 1.5  # Start Game!
            DISPLAY=$d xdotool key Return; sleep 2 ;;  # the skill
    esac
}
steer() {  # $1 kind, $2 display, $3 seconds: fire held, moves swept
    local fire=space moves="Left Right" end=$((SECONDS + $3))
    case $1 in kobo) fire=Control_L moves="Left Up Right Down" ;; esac
    DISPLAY=$2 xdotool keydown $fire
    while [ $SECONDS -lt $end ]; do
        for key in $moves; do
            DISPLAY=$2 xdotool keydown "$key"; sleep 0.4; DISPLAY=$2 xdotool keyup "$key"
        done
    done
    DISPLAY=$2 xdotool keyup $fire
}

declare -A TITLE PLAY RSS HWM
for ((i = 0; i < COUNT; i++)); do
    [ "$STARTUP_ONLY" = 0 ] || { TITLE[$i]="- -" PLAY[$i]="- -" RSS[$i]=- HWM[$i]=-; continue; }
    d=${XVFB_DISPLAYS[i]} xpid=${XVFB_PIDS[i]} kind=${KINDS[i]}
    launch run "$i" "$d"
    GAME_PID=$PID
    sleep 5  # past start-up and any intro
    focus "$d"
    measure_span "$xpid" "$SECONDS_MEASURED"
    TITLE[$i]="$CPU_GAME $CPU_X"
    start_play "$kind" "$d"
    steer "$kind" "$d" $((SECONDS_MEASURED + 3)) &
    steering=$!
    sleep 1
    measure_span "$xpid" "$SECONDS_MEASURED"
    PLAY[$i]="$CPU_GAME $CPU_X"
    RSS[$i]=$(status_mb "$GAME_PID" VmRSS) HWM[$i]=$(status_mb "$GAME_PID" VmHWM)
    if [ -n "$OUT" ]; then DISPLAY=$d import -window root "$OUT/play-$i.png" 2>/dev/null || true; fi
    wait "$steering" 2>/dev/null || true
    [ -z "$OUT" ] || cp "$LAST_HOME/stderr.log" "$OUT/stderr-$i.log" 2>/dev/null || true
    stop_game
    say "${NAMES[i]}: title ${TITLE[$i]}, play ${PLAY[$i]} (game / X server, % of a core), VmRSS ${RSS[$i]} MB, VmHWM ${HWM[$i]} MB"
done
CPU_LOAD=$(cut -d' ' -f1-3 /proc/loadavg)

# --- The picture of a game in play.
if [ -n "$SCREENSHOT" ]; then
    d=${XVFB_DISPLAYS[0]}
    launch run 0 "$d"
    GAME_PID=$PID
    sleep 1
    focus "$d"
    start_play velkaron "$d"
    steer velkaron "$d" $((SHOT_AFTER + 2)) &
    steering=$!
    sleep "$SHOT_AFTER"
    eval "$(DISPLAY=$d xdotool getwindowgeometry --shell "$WINDOW")"
    DISPLAY=$d import -window root "$WORK/root.png"
    wait "$steering" 2>/dev/null || true
    convert "$WORK/root.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$SCREENSHOT"
    stop_game
    say "screenshot $SCREENSHOT"
fi
for ((i = 0; i < COUNT; i++)); do stop_xvfb; done

# --- Full screen: the title screen after F3 on each screen size, beside the window.
declare -A FULL
if [ -n "$FULLSCREEN" ]; then
    for size in window $FULLSCREEN; do
        for ((i = 0; i < COUNT; i++)); do
            [ "${KINDS[i]}" = velkaron ] || continue
            start_xvfb "$([ "$size" = window ] && echo 1024x768 || echo "$size")"
            d=${XVFB_DISPLAYS[-1]}
            launch run "$i" "$d"
            GAME_PID=$PID
            sleep 2
            focus "$d"
            if [ "$size" != window ]; then DISPLAY=$d xdotool key F3; fi
            sleep 3
            measure_span "${XVFB_PIDS[-1]}" 10
            FULL[$size,$i]="$CPU_GAME $CPU_X"
            if [ -n "$OUT" ]; then DISPLAY=$d import -window root "$OUT/fullscreen-$size-$i.png" 2>/dev/null || true; fi
            stop_game
            stop_xvfb
            say "${NAMES[i]} $size: game $CPU_GAME %, X server $CPU_X %"
        done
    done
fi

# --- Long play: random keys, the peak resident memory every 30 s.
declare -A LONG
if [ "$LONG_MINUTES" -gt 0 ]; then
    for ((i = 0; i < COUNT; i++)); do
        [ "${KINDS[i]}" = velkaron ] || continue
        start_xvfb 1024x768
        d=${XVFB_DISPLAYS[-1]}
        launch run "$i" "$d"
        GAME_PID=$PID
        sleep 1
        focus "$d"
        DISPLAY=$d xdotool key Return
        samples="" end=$((SECONDS + LONG_MINUTES * 60)) next=$((SECONDS + 30))
        while [ $SECONDS -lt $end ] && kill -0 "$GAME_PID" 2>/dev/null; do
            key=$(shuf -n1 -e Left Right Up Down space space Return)
            DISPLAY=$d xdotool keydown "$key"; sleep "0.$((RANDOM % 5 + 1))"; DISPLAY=$d xdotool keyup "$key"
            if [ $SECONDS -ge $next ]; then samples+=" $(status_mb "$GAME_PID" VmHWM)"; next=$((next + 30)); fi
        done
        LONG[$i]=$samples
        stop_game
        stop_xvfb
        say "${NAMES[i]} long play, VmHWM every 30 s:$samples"
    done
fi

# --- The tables.
cell() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%s / %s", a, b }'; }
sum() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a + b }'; }
{
    echo "Each program alone on its own Xvfb 1024x768x24, SDL_AUDIODRIVER=dummy; start-up load average $START_LOAD, CPU runs ending at $CPU_LOAD."
    echo
    echo "| | start-up ms, exec to window mapped (median of $STARTS; runs) | first frame ms (median) | title CPU % (game / X server) | play CPU % (game / X server) | play, game + X | RSS MB in play (peak VmHWM) |"
    echo "|---|---|---:|---|---|---:|---|"
    for ((i = 0; i < COUNT; i++)); do
        read -r tg tx <<<"${TITLE[$i]}"
        read -r pg px <<<"${PLAY[$i]}"
        runs=$(echo "${MAPS[$i]}" | awk '{ for (i = 1; i <= NF; i++) printf "%s%.0f", (i > 1 ? ", " : ""), $i }')
        echo "| ${NAMES[i]} | $(echo "${MAPS[$i]}" | tr ' ' '\n' | grep . | median) ($runs) | $(echo "${FRAMES[$i]:-}" | tr ' ' '\n' | grep . | median) | $(cell "$tg" "$tx") | $(cell "$pg" "$px") | $(sum "$pg" "$px") | ${RSS[$i]} (${HWM[$i]}) |"
    done
    if [ -n "$FULLSCREEN" ]; then
        echo
        echo "Title screen, 10 s after F3 (game / X server, % of one core):"
        echo
        header="| screen |" rule="|---|"
        for ((i = 0; i < COUNT; i++)); do
            [ "${KINDS[i]}" = velkaron ] || continue
            header+=" ${NAMES[i]} | game + X |" rule+="---|---:|"
        done
        echo "$header"
        echo "$rule"
        for size in window $FULLSCREEN; do
            row="| $([ "$size" = window ] && echo "window (1024x768 screen)" || echo "$size full screen") |"
            for ((i = 0; i < COUNT; i++)); do
                [ "${KINDS[i]}" = velkaron ] || continue
                read -r fg fx <<<"${FULL[$size,$i]}"
                row+=" $(cell "$fg" "$fx") | $(sum "$fg" "$fx") |"
            done
            echo "$row"
        done
    fi
    if [ "$LONG_MINUTES" -gt 0 ]; then
        echo
        echo "Peak resident memory (VmHWM, MB) every 30 s of $LONG_MINUTES minutes of play with random keys:"
        echo
        for ((i = 0; i < COUNT; i++)); do
            [ "${KINDS[i]}" = velkaron ] || continue
            echo "- ${NAMES[i]}:${LONG[$i]}"
        done
    fi
} | tee "${OUT:-$WORK}/tables.md"
