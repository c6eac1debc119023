# The helpers of every test that plays the real program in an X server: the end-to-end tests
# here, the package test (scripts/test_package.sh) and the Windows game under Wine
# (tests/wine/lib.sh). Each test starts its own Xvfb and its own copy of the game, drives it
# with xdotool, reads pixels from screenshots and cleans up by pid. Every X command has a time
# limit: a stale window id can make one wait for ever, and a stuck step must fail the test
# instead of hanging it.
# Usage: source lib.sh <build dir>
set -euo pipefail

# The tests that listen choose the disk driver themselves; the rest play into SDL's silent
# dummy device, so no test is heard on a machine with speakers and none depends on one.
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

E2E_BUILD="$(cd "$1" && pwd)"
E2E_WORK="$(mktemp -d /tmp/vorlix-e2e.XXXXXX)"
# Every game is recorded into the player's data folder: the tests' games go to their own.
export XDG_DATA_HOME="$E2E_WORK/data"
E2E_XVFB_PID=""
E2E_GAME_PID=""
E2E_WID=""

e2e_cleanup() {
  [ -n "$E2E_GAME_PID" ] && kill "$E2E_GAME_PID" 2>/dev/null || true
  [ -n "$E2E_XVFB_PID" ] && kill "$E2E_XVFB_PID" 2>/dev/null || true
  sleep 0.2
  [ -n "$E2E_GAME_PID" ] && kill -9 "$E2E_GAME_PID" 2>/dev/null || true
  [ -n "$E2E_XVFB_PID" ] && kill -9 "$E2E_XVFB_PID" 2>/dev/null || true
  rm -rf "$E2E_WORK"
}
trap e2e_cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# How long the game is given to take in each input, to settle once its window is up, and to
# show its window at all, in seconds. Wine passes input on later and sets longer ones.
declare -A E2E_TIME=([move]=0.1 [click]=0.15 [key]=0.25 [settle]=0.5 [window]=10)

# An X command with a time limit.
e2e_x() { timeout 10 "$@"; }

# Waits until CHECK (shell code, run with eval, so it sees the caller's variables) holds,
# looking every tenth of a second for up to SECONDS; false if it never does. Given an INPUT
# command after CHECK, sends it first and, while CHECK does not hold, up to twice more (SECONDS
# each time), saying so on stderr. Without a window manager, Wine makes a new window its active
# one some time after X gives it the focus, and a key sent in between goes nowhere; anything
# the game itself gets wrong still fails.
#   e2e_until SECONDS CHECK [INPUT...]
e2e_until() {
  local _seconds="$1" _check="$2" _tries=1 _try _deadline
  shift 2
  [ $# -eq 0 ] || _tries=3
  for ((_try = 1; _try <= _tries; _try++)); do
    if [ $# -gt 0 ]; then
      [ "$_try" = 1 ] || echo "no effect yet, sending again: $*" >&2
      "$@"
    fi
    _deadline=$((${EPOCHREALTIME/[.,]/} + _seconds * 1000000))
    while :; do
      eval "$_check" && return 0
      [ "${EPOCHREALTIME/[.,]/}" -lt "$_deadline" ] || break
      sleep 0.1
    done
  done
  return 1
}

# A private copy of the program folder, so that log.txt and auto.vsf stay the test's own.
# A fresh copy each call, from the build folder given (the test's own by default).
e2e_copy_program() {
  local build="${1:-$E2E_BUILD}"
  rm -rf "$E2E_WORK/game"
  mkdir -p "$E2E_WORK/game"
  cp "$build/vorlix" "$E2E_WORK/game/"
  cp -r "$build/img" "$build/snd" "$E2E_WORK/game/"
  E2E_GAME_DIR="$E2E_WORK/game"
}

# ---------------------------------------------------------------------------------------------
# The X server

# The screen's size; a test that needs another shape of display sets it before starting Xvfb.
E2E_SCREEN="${E2E_SCREEN:-1024x768}"

e2e_start_xvfb() {
  # Xvfb picks a free display itself and writes its number: tests running side by side
  # can never end up on the same server.
  Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN}x24" -nolisten tcp 3>"$E2E_WORK/display" >"$E2E_WORK/xvfb.log" 2>&1 &
  E2E_XVFB_PID=$!
  e2e_wait_display
}

# Waits for the Xvfb of E2E_XVFB_PID (which writes its display number to $E2E_WORK/display)
# to answer, and exports DISPLAY.
e2e_wait_display() {
  e2e_until 10 e2e_display_answers || fail "no X server answers on ${DISPLAY:-no display}: $(cat "$E2E_WORK/xvfb.log")"
}
e2e_display_answers() {
  kill -0 "$E2E_XVFB_PID" 2>/dev/null || fail "Xvfb ended: $(cat "$E2E_WORK/xvfb.log")"
  [ -s "$E2E_WORK/display" ] || return 1
  DISPLAY=":$(head -n 1 "$E2E_WORK/display")"
  export DISPLAY
  e2e_x xdpyinfo >/dev/null 2>&1
}

# ---------------------------------------------------------------------------------------------
# The game's window

# Looks up the game's window into E2E_WID (the newest, when there are several); false if there
# is none.
e2e_find_window() {
  E2E_WID="$(e2e_x xdotool search --name '^Vorlix$' 2>/dev/null | tail -n 1 || true)"
  [ -n "$E2E_WID" ]
}

# Under Wine, SDL's renderer may make the window anew, and a screenshot of a window that is
# gone makes import wait for a click that never comes, holding the X server: a test that runs
# such a program sets E2E_FOLLOW_WINDOW=1, and every input and screenshot looks the window up
# again first.
e2e_current_window() {
  [ -z "${E2E_FOLLOW_WINDOW:-}" ] || e2e_find_window || fail "no Vorlix window"
}

# Keys go to the window with the keyboard focus, which no window manager hands out here: the
# game's window is given it. Wine makes the window its active one a moment after X gives it
# the focus; a key sent in between is lost.
e2e_focus() {
  if [ "$(e2e_x xdotool getwindowfocus 2>/dev/null)" != "$E2E_WID" ]; then
    e2e_x xdotool windowfocus --sync "$E2E_WID" >/dev/null 2>&1 || true
    sleep 0.5
  fi
}

# Starts the program (the command, run in the program folder) and waits until its window
# exists and has the focus.
# A program that ends during start-up without a word, which the tests have seen once under a
# heavy load (two test runs side by side), is started once more, saying so; one that says why
# it ended fails the test with what it said and its status.
e2e_start_program() {
  local tries=2 status
  while :; do
    (cd "$E2E_GAME_DIR" && exec "$@") >"$E2E_WORK/game.out" 2>&1 &
    E2E_GAME_PID=$!
    E2E_MAY_START_AGAIN=1 e2e_wait_window && return 0
    status=0
    wait "$E2E_GAME_PID" 2>/dev/null || status=$?
    E2E_GAME_PID=""
    if ! e2e_may_start_again || [ $((--tries)) -eq 0 ]; then
      fail "the game ended during start-up with status $status: $(cat "$E2E_WORK/game.out")"
    fi
    echo "the game ended during start-up with status $status: '$(cat "$E2E_WORK/game.out")'; starting it again" >&2
    [ -z "${E2E_BEFORE_START_AGAIN:-}" ] || $E2E_BEFORE_START_AGAIN
  done
}
# A game that ended during start-up is started once more when it said nothing, or said what
# E2E_START_AGAIN_IF (a fixed string) names: a known hiccup of what runs it, not of the game.
e2e_may_start_again() {
  [ ! -s "$E2E_WORK/game.out" ] ||
    { [ -n "${E2E_START_AGAIN_IF:-}" ] && grep -qF -- "$E2E_START_AGAIN_IF" "$E2E_WORK/game.out"; }
}
e2e_start_game() { e2e_start_program ./vorlix "$@"; }

# Waits until the window of the game started as E2E_GAME_PID exists and has the focus; fails
# at once if the game ends meanwhile.
# With E2E_MAY_START_AGAIN set, a game that ended makes it return false instead of failing.
e2e_wait_window() {
  E2E_GONE=""
  e2e_until "${E2E_TIME[window]}" e2e_window_focused ||
    fail "no focused window named Vorlix within ${E2E_TIME[window]} s"
  [ -z "$E2E_GONE" ] || return 1
  sleep "${E2E_TIME[settle]}"
}
e2e_window_focused() {
  if e2e_find_window; then
    e2e_focus
    [ "$(e2e_x xdotool getwindowfocus 2>/dev/null)" = "$E2E_WID" ] && return 0
  fi
  if ! kill -0 "$E2E_GAME_PID" 2>/dev/null; then
    [ -n "${E2E_MAY_START_AGAIN:-}" ] || fail "the game ended during start-up: $(cat "$E2E_WORK/game.out")"
    E2E_GONE=1
    return 0
  fi
  return 1
}

# Prints "x y w h" of the game window on the screen.
e2e_geometry() {
  e2e_current_window
  e2e_x xdotool getwindowgeometry "$E2E_WID" |
    awk '/Position/ {split($2, p, ","); px = p[1]; py = p[2]} /Geometry/ {split($2, g, "x"); print px, py, g[1], g[2]}'
}

# Waits up to SECONDS for the game to end and returns its exit status; fails if it goes on.
e2e_wait_exit() {
  local seconds="$1" rc=0
  e2e_until "$seconds" '! kill -0 "$E2E_GAME_PID" 2>/dev/null' || fail "the game did not end within ${seconds}s"
  wait "$E2E_GAME_PID" || rc=$?
  E2E_GAME_PID=""
  return $rc
}

# Runs the program (the command, in the program folder) expecting it to end by itself, with
# its stdout in $E2E_WORK/game.out and its stderr in $E2E_WORK/game.err; sets E2E_SAW_WINDOW to
# 1 if a Vorlix window appeared meanwhile, else 0, and E2E_EXIT_STATUS to its exit status.
e2e_run_watching_for_window() {
  (cd "$E2E_GAME_DIR" && exec "$@") >"$E2E_WORK/game.out" 2>"$E2E_WORK/game.err" &
  E2E_GAME_PID=$!
  E2E_SAW_WINDOW=0
  e2e_until 30 '{ ! e2e_find_window || E2E_SAW_WINDOW=1; } && ! kill -0 "$E2E_GAME_PID" 2>/dev/null' ||
    fail "the program did not end within 30 s"
  E2E_EXIT_STATUS=0
  e2e_wait_exit 1 || E2E_EXIT_STATUS=$?
}

# ---------------------------------------------------------------------------------------------
# Input, window-relative

e2e_move() {
  e2e_current_window
  e2e_x xdotool mousemove --window "$E2E_WID" "$1" "$2"
  sleep "${E2E_TIME[move]}"
}
# e2e_click X Y BUTTON
e2e_click() {
  e2e_move "$1" "$2"
  e2e_x xdotool click "$3"
  sleep "${E2E_TIME[click]}"
}
e2e_key() {
  e2e_current_window
  e2e_focus
  e2e_x xdotool key "$@"
  sleep "${E2E_TIME[key]}"
}

# ---------------------------------------------------------------------------------------------
# Screenshots and pixel checks. A screenshot NAME is $E2E_WORK/NAME.png with NAME.rgb beside
# it, the game's 800 x 600 picture as raw RGB for the checks. VORLIX_E2E_KEEP=<folder> keeps
# the pictures (each name prefixed with E2E_KEEP_PREFIX).

e2e_keep() {
  [ -z "${VORLIX_E2E_KEEP:-}" ] || cp "$E2E_WORK/$1.png" "$VORLIX_E2E_KEEP/${E2E_KEEP_PREFIX:-}$1.png"
}

# A screenshot of the game window.
e2e_shot() {
  e2e_current_window
  timeout 20 import -window "$E2E_WID" "$E2E_WORK/$1.png" || fail "could not take the screenshot \"$1\""
  timeout 20 convert "$E2E_WORK/$1.png" -depth 8 "rgb:$E2E_WORK/$1.rgb"
  e2e_keep "$1"
}

# A screenshot of the whole screen, as NAME.png and NAME.screen.rgb, with the picture shown
# at (PX, PY) at size PW x PH cut out as NAME.rgb.
#   e2e_screen_shot NAME PX PY PW PH
e2e_screen_shot() {
  timeout 20 import -window root "$E2E_WORK/$1.png" || fail "could not take the screenshot \"$1\""
  timeout 20 convert "$E2E_WORK/$1.png" -depth 8 "rgb:$E2E_WORK/$1.screen.rgb"
  e2e_cut "$@"
  e2e_keep "$1"
}

# Cuts the rectangle (PX, PY, PW, PH) out of screenshot SHOT and brings it to 800 x 600
# (nearest texel, so colours stay as drawn) as NAME.rgb.
#   e2e_cut SHOT PX PY PW PH [NAME, default SHOT]
e2e_cut() {
  timeout 20 convert "$E2E_WORK/$1.png" -crop "${4}x${5}+${2}+${3}" +repage -filter point -resize '800x600!' \
    -depth 8 "rgb:$E2E_WORK/${6:-$1}.rgb"
}

# True when a python predicate holds over a screenshot's pixels: px(x, y) -> (r, g, b),
# count(x0, y0, x1, y1, pred) over a rectangle, W=800, H=600.
#   e2e_passes SHOT EXPR
e2e_passes() {
  python3 - "$E2E_WORK/$1.rgb" <<PY
import sys
data = open(sys.argv[1], "rb").read()
W, H = 800, 600
def px(x, y):
    i = (y * W + x) * 3
    return data[i], data[i + 1], data[i + 2]
def count(x0, y0, x1, y1, pred):
    return sum(1 for y in range(y0, y1) for x in range(x0, x1) if pred(*px(x, y)))
sys.exit(0 if ($2) else 1)
PY
}

# The same, failing the test with MESSAGE when the predicate does not hold.
#   e2e_check SHOT MESSAGE EXPR
e2e_check() {
  e2e_passes "$1" "$3" || fail "$2"
}

# What the game's screens show, each written once for every test that looks for it.
# The menu: its light title and the NEW GAME entry, red when the cursor is away from it.
E2E_MENU_TITLE="count(272, 100, 528, 175, lambda r, g, b: r > 150 and g > 150 and b > 150) > 500"
E2E_NEW_GAME_RED="count(272, 185, 528, 220, lambda r, g, b: r > 150 and g < 60 and b < 60) > 200"
# A game: the red hit points of the HUD, the minimap's frame, the soldier in the middle, and
# the ground away from the HUD (a tree or a patch may cover some of it).
E2E_HUD="count(202, 500, 420, 545, lambda r, g, b: r > 200 and g < 40 and b < 40) > 150"
E2E_MINIMAP_FRAME="all(abs(px(x, 403)[0] - 136) < 12 and px(x, 403)[1] < 12 for x in range(5, 150, 20))"
E2E_SOLDIER="count(385, 285, 415, 315, lambda r, g, b: r > g + 25 and r > b + 25) > 40"
E2E_GROUND="count(600, 50, 780, 200, lambda r, g, b: r > 60 and g > 50) > 10000"
# The pause: its text, and the game no longer drawn beneath it.
E2E_PAUSE_TEXT="count(300, 250, 500, 350, lambda r, g, b: g > 100) > 300"
E2E_GROUND_HIDDEN="count(600, 50, 780, 200, lambda r, g, b: r > 60 and g > 50) < 100"

e2e_check_game() {
  e2e_check "$1" "$1: no red HP text at (202, 500)" "$E2E_HUD"
  e2e_check "$1" "$1: no minimap frame" "$E2E_MINIMAP_FRAME"
  e2e_check "$1" "$1: no soldier at the centre" "$E2E_SOLDIER"
}
e2e_check_paused() {
  e2e_check "$1" "$1: no Pause text" "$E2E_PAUSE_TEXT"
  e2e_check "$1" "$1: the game still drawn under the pause" "$E2E_GROUND_HIDDEN"
}

# ---------------------------------------------------------------------------------------------
# Waiting for the game. A test waits for what it is about to check rather than for a fixed
# time: a slow machine gets its time, a fast one goes on at once.

# Takes screenshot NAME again until the predicate EXPR holds over it, for up to SECONDS (5 by
# default); fails with MESSAGE if it never does.
#   e2e_wait_check NAME MESSAGE EXPR [SECONDS]
e2e_wait_check() {
  local _shot="$1" _expr="$3"
  e2e_until "${4:-5}" 'e2e_shot "$_shot" && e2e_passes "$_shot" "$_expr"' || fail "$2"
}

# NEW GAME from the menu: a click on its entry, then screenshot NAME (by default "game") once
# the game's HUD shows; fails if no game comes.
#   e2e_new_game [NAME]
e2e_new_game() {
  e2e_click 400 200 1
  e2e_wait_check "${1:-game}" "NEW GAME did not start a game (no red HP text)" "$E2E_HUD"
}

# True when screenshot NAME's minimap dot lies within two pixels of (X, Y).
#   e2e_dot_near NAME X Y
e2e_dot_near() {
  local x y
  read -r x y <<<"$(e2e_minimap_dot "$1")"
  [ "$x" -ge 0 ] && [ $(((x - $2) * (x - $2) + (y - $3) * (y - $3))) -le 4 ]
}

# F3, then screenshot NAME once the quick save of e2e_write_save is loaded: its player stands at
# (400, 400) on a 2304 map, his minimap dot at 3 + 400 * 192 / 2304 = 36 across and 438 down.
# Fails if he never stands there.
#   e2e_quick_load_written NAME
e2e_quick_load_written() {
  local _loaded="$1"
  e2e_key F3
  e2e_until 5 'e2e_shot "$_loaded" && e2e_dot_near "$_loaded" 36 438' ||
    fail "F3 did not load the quick save ($_loaded: the minimap dot at $(e2e_minimap_dot "$_loaded"))"
}

# After a click far to the player's right: screenshot NAME once his minimap dot lies more than
# 5 pixels right of X0, where it was; fails if it never does within 5 seconds.
#   e2e_wait_walked_right NAME X0
e2e_wait_walked_right() {
  local _walked="$1" _from="$2" _x _y
  e2e_until 5 'e2e_shot "$_walked" && read -r _x _y <<<"$(e2e_minimap_dot "$_walked")" && [ "$_x" -gt $((_from + 5)) ]' ||
    fail "the player did not walk right (minimap dot from x $_from to $(e2e_minimap_dot "$_walked"))"
}

# Screenshot NAME once the player, sent walking from minimap dot FROM ("x y"), has left it and
# come to rest: two screenshots in a row with his dot in the same place. Fails if he does not
# within 10 seconds.
#   e2e_wait_rest NAME FROM
e2e_wait_rest() {
  local _rest="$1" _from="$2" _dot="" _prev=""
  e2e_until 10 'e2e_shot "$_rest" && _dot="$(e2e_minimap_dot "$_rest")" && [ "$_dot" != "$_from" ] &&
    [ "$_dot" = "$_prev" ] || { _prev="$_dot"; false; }' ||
    fail "the player did not walk from $_from and come to rest (last at $_dot)"
}

# Prints the centre "x y" of the player's white minimap dot, or "-1 -1".
e2e_minimap_dot() {
  python3 - "$E2E_WORK/$1.rgb" <<'PY'
import sys
d = open(sys.argv[1], "rb").read()
pts = [(x, y) for y in range(405, 597) for x in range(3, 195)
       if min(d[(y * 800 + x) * 3:(y * 800 + x) * 3 + 3]) > 240]
print("%d %d" % (round(sum(p[0] for p in pts) / len(pts)), round(sum(p[1] for p in pts) / len(pts))) if pts else "-1 -1")
PY
}

# ---------------------------------------------------------------------------------------------
# Files

# Writes a quick save: FILE, then the player's hit points, then the rough patches ("x y depth
# pattern" each), the trees (the same) and the enemies ("hp x y" each, standing, facing 0), each
# list one argument of numbers. The map is 2304 x 2304 with the player standing at (400, 400).
e2e_write_save() {
  python3 - "$@" <<'PY'
import struct, sys, zlib
path, hp, rough, trees, enemies = sys.argv[1], int(sys.argv[2]), *([int(v) for v in a.split()] for a in sys.argv[3:6])
ints = [2304, 2304, hp, 400, 400, -1, -1]
ints += [len(rough) // 4] + rough
ints += [len(trees) // 4] + trees
ints += [len(enemies) // 3]
for i in range(0, len(enemies), 3):
    ints += enemies[i:i + 3] + [-1, -1, 0, 0]
data = struct.pack("<%di" % len(ints), *ints)
open(path, "wb").write(struct.pack("<I", len(data)) + zlib.compress(data, 9))
PY
}

# A calm world (into FILE, by default the program folder's auto.vsf): the player with 284 hit
# points, two rough patches and two trees nearby, and one enemy far away in the opposite
# corner, so nothing shoots while a test walks and fires. F3 loads it.
e2e_write_calm_save() {
  e2e_write_save "${1:-$E2E_GAME_DIR/auto.vsf}" 284 "150 575 4 3  600 690 4 9" "512 128 24 1  768 512 24 7" \
    "1000 2200 2200"
}

# Waits up to three seconds for FILE to exist with some content; fails with MESSAGE if it
# never does.
e2e_wait_file() {
  local file="$1"
  e2e_until 3 '[ -s "$file" ]' || fail "$2"
}
