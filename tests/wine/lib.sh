# Helpers of the Windows end-to-end tests: the Windows build's vorlix.exe run under Wine in its
# own Xvfb, with the helpers of the Linux end-to-end tests (the window, input, screenshots,
# pixel checks, waits, quick saves).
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

# Wine passes input on later than a native program takes it, and its renderer may make the
# window anew: every step looks the window up again.
E2E_TIME=([move]=0.2 [click]=0.3 [key]=0.5 [settle]=1 [window]=30)
E2E_FOLLOW_WINDOW=1
E2E_KEEP_PREFIX=wine-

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

# Wine's window system is now and then not ready for the first window of a fresh server: seen
# once in CI, the game's window could not be made ("Couldn't create window", with a stale error
# code). That start is tried once more, on a fresh server.
E2E_START_AGAIN_IF="no window: Couldn't create window"
E2E_BEFORE_START_AGAIN=wine_stop_server

# Starts vorlix.exe with the given arguments and waits for its window.
wine_start_game() {
  e2e_start_program timeout 300 env VORLIX_WINE_ONCE=1 "$E2E_WINE" ./vorlix.exe "$@"
}

# Ends the running vorlix.exe and waits until its window is gone: the Wine server stops with
# everything it runs (this test has the server to itself), so no window of it lingers to be
# taken for the next game's.
wine_stop_game() {
  wine_stop_server
  [ -n "$E2E_GAME_PID" ] && wait "$E2E_GAME_PID" 2>/dev/null || true
  E2E_GAME_PID=""
  e2e_until 5 '! e2e_find_window' || fail "a Vorlix window stayed after its program ended"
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
