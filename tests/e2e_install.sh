#!/usr/bin/env bash
# The game installed the way a player gets it: `cmake --install` into a temporary DESTDIR, the tree
# checked file by file, the menu entry, metainfo, icons and man page checked, then the menu entry's
# command started in a real X server with a fresh XDG_DATA_HOME, a game started with Enter and
# quit with Esc, and HiScore.tab looked for where it belongs.
#
# Usage: e2e_install.sh BUILDDIR
set -euo pipefail

BUILDDIR=$(readlink -f "$1")
SOURCEDIR=$(readlink -f "$(dirname "$0")/..")
APP_ID=io.github.quenvoral.Velkaron
PREFIX=/usr
ICON_SIZES="16 24 32 48 64 128 256"

E2E_NAME=e2e_install
E2E_LOGS="*.log"
# shellcheck source=tests/e2e_lib.sh
. "$(dirname "$0")/e2e_lib.sh"
ROOT="$WORK/root"

need_tools cmake Xvfb xdotool identify convert

# --- The installed tree: the game and what a desktop needs to show it, nothing else.
step "cmake --install into a temporary DESTDIR"
DESTDIR="$ROOT" cmake --install "$BUILDDIR" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 ||
    fail "cmake --install failed"

expected="usr/bin/velkaron
usr/bin/velkaron-launcher
usr/share/applications/$APP_ID.desktop
usr/share/man/man6/velkaron.6
usr/share/metainfo/$APP_ID.metainfo.xml"
for size in $ICON_SIZES; do
    expected="$expected
usr/share/icons/hicolor/${size}x${size}/apps/$APP_ID.png"
done
expected=$(echo "$expected" | LC_ALL=C sort)
actual=$(cd "$ROOT" && find . -mindepth 1 ! -type d | sed 's|^\./||' | LC_ALL=C sort)
if [ "$expected" != "$actual" ]; then
    diff <(echo "$expected") <(echo "$actual") >&2 || true
    fail "the installed files differ from the expected tree (- expected, + installed)"
fi
step "  $(echo "$actual" | wc -l) files, as expected"

BIN="$ROOT$PREFIX/bin"
SHARE="$ROOT$PREFIX/share"
for program in velkaron velkaron-launcher; do
    [ -x "$BIN/$program" ] || fail "$program is not executable"
done

# --- The menu entry and the metainfo agree with each other and with what is installed.
DESKTOP="$SHARE/applications/$APP_ID.desktop"
METAINFO="$SHARE/metainfo/$APP_ID.metainfo.xml"
entry() { sed -n "s/^$1=//p" "$DESKTOP"; }

if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$DESKTOP" >"$WORK/desktop-file-validate.log" 2>&1 || fail "desktop-file-validate"
    step "  desktop-file-validate: ok"
else
    step "  desktop-file-validate not installed (desktop-file-utils): skipped"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$METAINFO" >"$WORK/appstreamcli.log" 2>&1 || fail "appstreamcli validate"
    step "  appstreamcli validate: ok"
else
    step "  appstreamcli not installed (appstream): skipped"
fi

[ "$(entry Icon)" = "$APP_ID" ] || fail "the entry's Icon is '$(entry Icon)', not $APP_ID"
[[ ";$(entry Categories)" == *";Game;"* && ";$(entry Categories)" == *";ArcadeGame;"* ]] ||
    fail "the entry's Categories '$(entry Categories)' lack Game;ArcadeGame"
EXEC=$(entry Exec)  # no field codes: the game takes no files or URLs
read -r -a EXEC_ARGV <<<"$EXEC"
[ -x "$BIN/${EXEC%% *}" ] || fail "the entry's Exec '$EXEC' is not an installed program"
[ "$(entry TryExec)" = "${EXEC%% *}" ] || fail "TryExec '$(entry TryExec)' is not the Exec program"
grep -q "<id>$APP_ID</id>" "$METAINFO" || fail "the metainfo id is not $APP_ID"
grep -q "<launchable type=\"desktop-id\">$APP_ID.desktop</launchable>" "$METAINFO" ||
    fail "the metainfo does not launch $APP_ID.desktop"
grep -q "<screenshot type=\"default\">" "$METAINFO" || fail "the metainfo has no default screenshot"
# The screenshot's address names a file of this repository.
shot=$(sed -n 's|.*<image[^>]*>https://raw.githubusercontent.com/[^/]*/[^/]*/[^/]*/\([^<]*\)</image>.*|\1|p' "$METAINFO")
[[ -n "$shot" && -f "$SOURCEDIR/$shot" ]] || fail "the metainfo's screenshot '$shot' is not in the repository"

# --- Icons: real PNGs of their stated sizes; libpng checks every CRC and the zlib checksum.
for size in $ICON_SIZES; do
    icon="$SHARE/icons/hicolor/${size}x${size}/apps/$APP_ID.png"
    dims=$(identify -regard-warnings -format '%m %wx%h' "$icon" 2>"$WORK/identify.log") || fail "unreadable $icon"
    [ "$dims" = "PNG ${size}x${size}" ] || fail "$icon is '$dims', not a ${size}x${size} PNG"
    convert -regard-warnings "$icon" rgba:/dev/null 2>"$WORK/decode.log" || fail "$icon does not decode cleanly"
done
step "  icons: ok"

# --- The man page: formats without warnings and has the sections a player looks for.
MANPAGE="$SHARE/man/man6/velkaron.6"
for section in KEYS FILES "EXIT STATUS"; do
    grep -q "^\.SH $section\$" "$MANPAGE" || fail "the man page has no $section section"
done
grep -q "HiScore\.tab" "$MANPAGE" || fail "the man page does not name HiScore.tab"
if command -v groff >/dev/null; then
    groff -man -ww -z "$MANPAGE" 2>"$WORK/groff.log" || fail "groff cannot format the man page"
    [ ! -s "$WORK/groff.log" ] || fail "groff warns about the man page"
    step "  man page: ok"
fi

# --- The launcher without any folder to use: one line on stderr, status 1, no X needed.
status=0
env -u HOME -u XDG_DATA_HOME "$BIN/velkaron-launcher" >"$WORK/nohome.out" 2>"$WORK/nohome.err" || status=$?
[ "$status" -eq 1 ] || fail "without HOME and XDG_DATA_HOME the launcher ends with $status, not 1"
[ "$(wc -l <"$WORK/nohome.err")" -eq 1 ] || fail "without HOME the launcher says: $(cat "$WORK/nohome.err")"
step "  without HOME: $(cat "$WORK/nohome.err")"

# --- An X server of our own.
start_xvfb

# start NAME DIR [VAR=VALUE...] -- COMMAND...: starts COMMAND in DIR as a desktop would, with the
# installed programs first on PATH, and waits for the game's window.
start() {
    local name=$1 dir=$2
    shift 2
    local vars=()
    while [ "$1" != "--" ]; do
        vars+=("$1")
        shift
    done
    shift
    mkdir -p "$dir"
    (cd "$dir" && exec env PATH="$BIN:$PATH" SDL_AUDIODRIVER=dummy "${vars[@]}" "$@") >"$WORK/game-$name.log" 2>&1 &
    GAME_PID=$!
    local window
    window=$(timeout 20 xdotool search --sync --classname velkaron | head -n 1) || true
    [ -n "$window" ] || fail "$name: no game window within 20 s"
    timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null || true
    sleep 0.5
}

play_and_quit() {  # $1: run name; Enter starts a game, Esc ends the program, which must exit with 0
    key Return
    sleep 1
    kill -0 "$GAME_PID" 2>/dev/null || fail "$1: the game ended after Enter"
    quit_with_escape "$1: "
}

table_in() {  # $1: run name, $2: folder that must hold a new, empty HiScore.tab
    [ -f "$2/HiScore.tab" ] || fail "$1: no HiScore.tab in $2"
    [ ! -s "$2/HiScore.tab" ] || fail "$1: the new HiScore.tab in $2 is not empty"
}

# --- The menu entry's command, with XDG_DATA_HOME pointing at a folder that does not exist yet.
step "menu entry: $EXEC, XDG_DATA_HOME set"
start menu "$WORK/desktop-cwd" HOME="$WORK/home" XDG_DATA_HOME="$WORK/xdg data" -- "${EXEC_ARGV[@]}"
table_in menu "$WORK/xdg data/velkaron"
play_and_quit menu
table_in menu "$WORK/xdg data/velkaron"
[ ! -e "$WORK/desktop-cwd/HiScore.tab" ] || fail "menu: HiScore.tab was written in the launcher's working directory"
[ ! -e "$WORK/home/.local" ] || fail "menu: ~/.local was made although XDG_DATA_HOME was set"
step "  HiScore.tab in \$XDG_DATA_HOME/velkaron, exit status 0"

# --- No usable XDG_DATA_HOME (a relative one does not count): ~/.local/share/velkaron.
step "menu entry: $EXEC, XDG_DATA_HOME relative"
start default "$WORK/desktop-cwd" HOME="$WORK/fresh home" XDG_DATA_HOME=relative/data -- "${EXEC_ARGV[@]}"
table_in default "$WORK/fresh home/.local/share/velkaron"
play_and_quit default
[ ! -e "$WORK/desktop-cwd/relative" ] || fail "default: the relative XDG_DATA_HOME was used"
step "  HiScore.tab in ~/.local/share/velkaron, exit status 0"

# --- The program itself from a terminal keeps the table in the working directory, as always.
step "velkaron from a terminal"
start terminal "$WORK/terminal" HOME="$WORK/home" XDG_DATA_HOME="$WORK/xdg terminal" -- velkaron
table_in terminal "$WORK/terminal"
play_and_quit terminal
[ ! -e "$WORK/xdg terminal" ] || fail "terminal: the program itself made an XDG data folder"
step "  HiScore.tab in the working directory, exit status 0"

step "PASS"
