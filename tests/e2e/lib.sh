# Shared helpers of the end-to-end tests: each test starts its own Xvfb and its own copy
# of the game, drives it with xdotool, reads pixels from screenshots and cleans up by pid.
# Usage: source lib.sh <build dir>
set -euo pipefail

# The tests that listen choose the disk driver themselves; the rest play into SDL's silent
# dummy device, so no test is heard on a machine with speakers and none depends on one.
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

E2E_BUILD="$(cd "$1" && pwd)"
E2E_WORK="$(mktemp -d /tmp/vorlix-e2e.XXXXXX)"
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

# The screen's size; a test that needs another shape of display sets it before starting Xvfb.
E2E_SCREEN="${E2E_SCREEN:-1024x768}"

e2e_start_xvfb() {
  # Xvfb picks a free display itself and writes its number: tests running side by side
  # can never end up on the same server.
  Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN}x24" -nolisten tcp 3>"$E2E_WORK/display" >"$E2E_WORK/xvfb.log" 2>&1 &
  E2E_XVFB_PID=$!
  for _ in $(seq 1 100); do
    if [ -s "$E2E_WORK/display" ]; then
      export DISPLAY=":$(head -n 1 "$E2E_WORK/display")"
      xdpyinfo >/dev/null 2>&1 && return 0
    fi
    kill -0 "$E2E_XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  fail "could not start Xvfb: $(cat "$E2E_WORK/xvfb.log")"
}

# Starts the game with the given arguments and waits until its window exists and has focus.
e2e_start_game() {
  (cd "$E2E_GAME_DIR" && exec ./vorlix "$@") >"$E2E_WORK/game.out" 2>&1 &
  E2E_GAME_PID=$!
  for _ in $(seq 1 100); do
    E2E_WID="$(xdotool search --name '^Vorlix$' 2>/dev/null | head -n 1 || true)"
    if [ -n "$E2E_WID" ]; then
      xdotool windowfocus --sync "$E2E_WID" 2>/dev/null || true
      [ "$(xdotool getwindowfocus 2>/dev/null)" = "$E2E_WID" ] && { sleep 0.5; return 0; }
    fi
    kill -0 "$E2E_GAME_PID" 2>/dev/null || fail "the game ended during start-up: $(cat "$E2E_WORK/game.out")"
    sleep 0.1
  done
  fail "no focused window named Vorlix"
}

# Window-relative mouse and keys.
e2e_move() { xdotool mousemove --window "$E2E_WID" "$1" "$2"; sleep 0.1; }
e2e_click() { e2e_move "$1" "$2"; xdotool click "$3"; sleep 0.15; }
e2e_key() { xdotool key "$@"; sleep 0.25; }

# Saves a screenshot of the game window as $E2E_WORK/<name>.png and a raw RGB dump beside it.
e2e_shot() {
  import -window "$E2E_WID" "$E2E_WORK/$1.png"
  convert "$E2E_WORK/$1.png" -depth 8 "rgb:$E2E_WORK/$1.rgb"
  [ -n "${VORLIX_E2E_KEEP:-}" ] && cp "$E2E_WORK/$1.png" "$VORLIX_E2E_KEEP/" || true
}

# Prints "r g b" of pixel (x, y) of a screenshot.
e2e_pixel() {
  python3 - "$E2E_WORK/$1.rgb" "$2" "$3" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
x, y = int(sys.argv[2]), int(sys.argv[3])
i = (y * 800 + x) * 3
print(data[i], data[i + 1], data[i + 2])
PY
}

# Runs a python predicate over a screenshot's pixels: px(x, y) -> (r, g, b), W=800, H=600.
e2e_check() {
  local shot="$1" message="$2" expr="$3"
  python3 - "$E2E_WORK/$shot.rgb" <<PY || fail "$message"
import sys
data = open(sys.argv[1], "rb").read()
W, H = 800, 600
def px(x, y):
    i = (y * W + x) * 3
    return data[i], data[i + 1], data[i + 2]
def count(x0, y0, x1, y1, pred):
    return sum(1 for y in range(y0, y1) for x in range(x0, x1) if pred(*px(x, y)))
sys.exit(0 if ($expr) else 1)
PY
}

# Runs the program (the command, in the program folder) expecting it to end by itself, and
# sets E2E_SAW_WINDOW to 1 if a Vorlix window appeared meanwhile, else 0.
e2e_run_watching_for_window() {
  (cd "$E2E_GAME_DIR" && exec "$@") >"$E2E_WORK/game.out" 2>&1 &
  E2E_GAME_PID=$!
  E2E_SAW_WINDOW=0
  for _ in $(seq 1 100); do
    [ -n "$(timeout 5 xdotool search --name '^Vorlix$' 2>/dev/null || true)" ] && E2E_SAW_WINDOW=1
    kill -0 "$E2E_GAME_PID" 2>/dev/null || break
    sleep 0.1
  done
  e2e_wait_exit 20 || true
}

e2e_wait_exit() {
  local timeout="$1" i
  for i in $(seq 1 $((timeout * 10))); do
    kill -0 "$E2E_GAME_PID" 2>/dev/null || { wait "$E2E_GAME_PID"; local rc=$?; E2E_GAME_PID=""; return $rc; }
    sleep 0.1
  done
  fail "the game did not end within ${timeout}s"
}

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

# Waits up to three seconds for FILE to exist with some content; false if it never does.
e2e_wait_file() {
  for _ in $(seq 1 30); do
    [ -s "$1" ] && return 0
    sleep 0.1
  done
  return 1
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
