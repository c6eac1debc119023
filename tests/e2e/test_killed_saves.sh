#!/usr/bin/env bash
# The game killed again and again while F2 is pressed: auto.vsf is whole after every kill, and
# the next save clears every temporary file the cut-off writes left behind (and one of a writer
# long gone), while a stranger's file of a similar name stays. The last good save then loads.
source "$(dirname "$0")/lib.sh" "$1"
e2e_copy_program
e2e_start_xvfb
save="$E2E_GAME_DIR/auto.vsf"
e2e_write_calm_save
stranger="$E2E_GAME_DIR/auto.vsf.mine.tmp"
echo "keep me" >"$stranger"

# True when auto.vsf is a whole saved game.
save_is_whole() {
  python3 - "$save" <<'PY'
import struct, sys, zlib
raw = open(sys.argv[1], "rb").read()
n = struct.unpack("<I", raw[:4])[0]
data = zlib.decompress(raw[4:])
assert len(data) == n and n >= 40 and n % 4 == 0, (len(data), n)
PY
}
leftovers() { find "$E2E_GAME_DIR" -maxdepth 1 -name 'auto.vsf.*-*.tmp' | wc -l; }

for round in 1 2 3 4 5 6 7 8; do
  e2e_start_game windowed
  e2e_new_game
  e2e_key F3  # the calm world: nobody shoots, and the game cannot end before it is killed
  for _ in $(seq 40); do e2e_x xdotool key F2; done &
  presses=$!
  sleep "0.$((RANDOM % 6 + 2))"
  kill -9 "$E2E_GAME_PID"
  wait "$E2E_GAME_PID" 2>/dev/null || true
  E2E_GAME_PID=""
  wait "$presses" 2>/dev/null || true
  save_is_whole || fail "auto.vsf was damaged by the kill in round $round"
done
echo "the kills left $(leftovers) temporary files"
# And one of a writer long gone, as a crash on another day leaves it.
: >"$E2E_GAME_DIR/auto.vsf.2147483644-0.tmp"

e2e_start_game windowed
e2e_new_game
e2e_key F3
e2e_key F2
e2e_until 3 '[ "$(leftovers)" = 0 ]' || fail "temporary files left after a save: $(ls "$E2E_GAME_DIR")"
[ "$(cat "$stranger")" = "keep me" ] || fail "a stranger's file was touched"
save_is_whole || fail "the save after the kills is not whole"
kill -0 "$E2E_GAME_PID" 2>/dev/null || fail "the game ended"
[ ! -s "$E2E_WORK/game.out" ] || fail "loading the last save reported: $(cat "$E2E_WORK/game.out")"
e2e_shot loaded
e2e_check_game loaded
echo "killed saves: ok"
