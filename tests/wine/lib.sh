# Helpers of the Windows end-to-end tests: the Windows build's vorlix.exe run under Wine in its
# own Xvfb, on top of the Linux end-to-end helpers (screenshots, pixel checks, quick saves).
# Usage: source lib.sh <Windows build dir> <native build dir>
# Every X and Wine step has a time limit: a stuck step fails the test instead of hanging it.
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh" "$1"
E2E_NATIVE="$(cd "$2" && pwd)"

# Wine as the Windows build's tests run it (tests/wine/run.sh: one prefix for the machine,
# made on first use outside the clone, and one Wine server kept running).
E2E_WINE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/run.sh"
export WINEPREFIX="${VORLIX_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/vorlix/wine}"
export WINEDEBUG=-all
# A Wine server started for other programs (run.sh keeps one running) holds on to the display
# it began with; this test's programs need one that knows its own X server.
timeout 60 wineserver -k 2>/dev/null || true
wine_stop_server() { timeout 60 wineserver -k 2>/dev/null || true; }
trap 'wine_stop_server; e2e_cleanup' EXIT

# The program folder as a player unpacks it: the zip CPack made, when it is there and newer
# than the program; else vorlix.exe with img\ and snd\ copied from the build folder.
wine_copy_program() {
  rm -rf "$E2E_WORK/game"
  mkdir -p "$E2E_WORK/game"
  E2E_GAME_DIR="$E2E_WORK/game"
  local zip
  zip="$(ls -t "$E2E_BUILD"/vorlix-*-windows-x64.zip 2>/dev/null | head -n 1 || true)"
  if [ -n "$zip" ] && [ "$zip" -nt "$E2E_BUILD/vorlix.exe" ]; then
    python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" "$E2E_GAME_DIR"
    [ -f "$E2E_GAME_DIR/vorlix.exe" ] && [ -f "$E2E_GAME_DIR/README.txt" ] || fail "the zip holds no vorlix.exe and README.txt"
  else
    cp "$E2E_BUILD/vorlix.exe" "$E2E_GAME_DIR/"
    cp -r "$E2E_BUILD/img" "$E2E_BUILD/snd" "$E2E_GAME_DIR/"
  fi
}

# The window's id now: SDL's renderer may make the window anew, and a screenshot of a window
# that is gone makes import wait for a click that never comes, holding the X server.
game_window() {
  timeout 5 xdotool search --name '^Vorlix$' 2>/dev/null | tail -n 1 || true
}

# Starts vorlix.exe with the given arguments and waits for its window.
wine_start_game() {
  (cd "$E2E_GAME_DIR" && exec timeout 300 "$E2E_WINE" ./vorlix.exe "$@") >"$E2E_WORK/game.out" 2>&1 &
  E2E_GAME_PID=$!
  for _ in $(seq 1 300); do
    E2E_WID="$(game_window)"
    if [ -n "$E2E_WID" ]; then
      timeout 5 xdotool windowactivate --sync "$E2E_WID" >/dev/null 2>&1 ||
        timeout 5 xdotool windowfocus --sync "$E2E_WID" >/dev/null 2>&1 || true
      sleep 1
      return 0
    fi
    kill -0 "$E2E_GAME_PID" 2>/dev/null || fail "vorlix.exe ended during start-up: $(cat "$E2E_WORK/game.out")"
    sleep 0.1
  done
  fail "no window named Vorlix from vorlix.exe"
}

# Ends the running vorlix.exe and waits until its window is gone: the Wine server stops with
# everything it runs (this test has the server to itself), so no window of it lingers to be
# taken for the next game's.
wine_stop_game() {
  wine_stop_server
  [ -n "$E2E_GAME_PID" ] && wait "$E2E_GAME_PID" 2>/dev/null || true
  E2E_GAME_PID=""
  for _ in $(seq 1 50); do
    [ -z "$(game_window)" ] && return 0
    sleep 0.1
  done
  fail "a Vorlix window stayed after its program ended"
}

window_move() { timeout 5 xdotool mousemove --window "$(game_window)" "$1" "$2"; sleep 0.2; }
window_click() { window_move "$1" "$2"; timeout 5 xdotool click "$3"; sleep 0.3; }
# Keys go to the window with the keyboard focus, which no window manager hands out here: the
# game's window (vorlix.exe's or the Linux game's) is given it first. Wine makes the window its
# active one a moment after X gives it the focus; a key sent in between is lost.
focused_key() {
  local window
  window="$(game_window)"
  if [ "$(timeout 5 xdotool getwindowfocus 2>/dev/null)" != "$window" ]; then
    timeout 5 xdotool windowfocus --sync "$window" >/dev/null 2>&1 || true
    sleep 0.5
  fi
  timeout 5 xdotool key "$@"
  sleep 0.5
}

# A screenshot of the window as it is now, as e2e_shot takes one.
window_shot() {
  E2E_WID="$(game_window)"
  [ -n "$E2E_WID" ] || fail "no Vorlix window to take \"$1\" of"
  timeout 20 import -window "$E2E_WID" "$E2E_WORK/$1.png" || fail "could not take the screenshot \"$1\""
  timeout 20 convert "$E2E_WORK/$1.png" -depth 8 "rgb:$E2E_WORK/$1.rgb"
  [ -n "${VORLIX_E2E_KEEP:-}" ] && cp "$E2E_WORK/$1.png" "$VORLIX_E2E_KEEP/wine-$1.png" || true
}

# Sends input (the command after the first two arguments; ":" for none, to wait only) until
# CHECK, a shell condition, holds: up to three times, three seconds each, saying so on stderr
# when it sends again. Without a window manager, Wine makes a new window its active one some
# time after X gives it the focus, and a key sent in between goes nowhere; anything the game
# itself gets wrong still fails here.
until_done() {
  local message="$1" check="$2" try
  shift 2
  for try in 1 2 3; do
    [ "$try" = 1 ] || echo "sent again ($message): $*" >&2
    "$@"
    for _ in $(seq 1 12); do
      eval "$check" && return 0
      sleep 0.25
    done
  done
  fail "$message"
}

# True when a fresh screenshot passes the pixel check: shot_shows SHOT EXPR.
shot_shows() {
  window_shot "$1"
  (e2e_check "$1" "" "$2") 2>/dev/null
}

# True when the whole screen, its middle 960 x 720 scaled to 800 x 600, passes the pixel
# check (the full-screen picture on a 1280 x 720 screen).
screen_picture_shows() {
  timeout 20 import -window root "$E2E_WORK/full.png" || fail "could not take the full-screen screenshot"
  timeout 20 convert "$E2E_WORK/full.png" -crop 960x720+160+0 +repage -resize 800x600 -depth 8 "rgb:$E2E_WORK/full_picture.rgb"
  (e2e_check full_picture "" "$1") 2>/dev/null
}

# The player's minimap dot ("x y") on a fresh screenshot named SHOT.
e2e_minimap_dot_of() {
  window_shot "$1"
  e2e_minimap_dot "$1"
}

# The world hash a build's replay runner gets from a quick save: loaded, then one tick played.
# $1: "native" or "windows", $2: the save.
world_of_save() {
  local dir="$E2E_WORK/hash-$1" line
  rm -rf "$dir"
  mkdir -p "$dir"
  cp "$2" "$dir/start.vsf"
  printf 'start save start.vsf\ncheckpoint 1\nend 1\n' >"$dir/one.replay"
  if [ "$1" = native ]; then
    line="$(timeout 60 "$E2E_NATIVE/vorlix_replay" --data "$E2E_NATIVE" "$dir/one.replay")"
  else
    line="$(cd "$dir" && timeout 120 "$E2E_WINE" "$E2E_BUILD/vorlix_replay.exe" --data "$(winepath -w "$E2E_BUILD")" one.replay | tr -d '\r')"
  fi
  echo "$line" | sed -n 's/.* world \([0-9a-f]*\) .*/\1/p'
}
