#!/usr/bin/env bash
# F2 writes auto.vsf in the documented layout; F3 after walking away brings the player back;
# a damaged auto.vsf is reported and the game goes on.
source "$(dirname "$0")/lib.sh" "$1"
e2e_copy_program
e2e_start_xvfb
e2e_start_game windowed
save="$E2E_GAME_DIR/auto.vsf"

e2e_new_game
e2e_key F2
e2e_wait_file "$save" "F2 wrote no auto.vsf"
python3 - "$save" <<'PY' || fail "auto.vsf does not parse by the file layout"
import struct, sys, zlib
raw = open(sys.argv[1], "rb").read()
n = struct.unpack("<I", raw[:4])[0]
assert raw[4:6] == b"\x78\xda", "not a level-9 zlib stream"
data = zlib.decompress(raw[4:])
assert len(data) == n, (len(data), n)
ints = struct.unpack("<%di" % (n // 4), data)
w, h, hp, x, y, tx, ty = ints[:7]
assert w == h and w in (1152, 1536, 1920, 2304), w
assert (x, y) == (500, 500) and (tx, ty) == (-1, -1), (x, y, tx, ty)
i = 7
rough = ints[i]; i += 1 + 4 * rough
trees = ints[i]; i += 1 + 4 * trees
enemies = ints[i]; i += 1
assert 0 <= hp <= 284 * enemies and (284 * enemies - hp) % 71 == 0, (hp, enemies)
assert n == 40 + 16 * (rough + trees) + 28 * enemies
print("auto.vsf: map", w, "rough", rough, "trees", trees, "enemies", enemies)
PY

# Save in a calm world, walk away, load: the player is back where the save was made.
e2e_write_calm_save
e2e_quick_load_written saved
rm "$save"
e2e_key F2
e2e_wait_file "$save" "F2 wrote no auto.vsf in the calm world"
read -r sx sy <<<"$(e2e_minimap_dot saved)"
e2e_click 700 500 1
e2e_wait_walked_right away "$sx"
read -r ax ay <<<"$(e2e_minimap_dot away)"
e2e_key F3
e2e_until 5 'e2e_shot loaded && [ "$(e2e_minimap_dot loaded)" = "$sx $sy" ]' ||
  fail "F3 did not bring the player back ($sx,$sy / $ax,$ay -> $(e2e_minimap_dot loaded))"
read -r lx ly <<<"$(e2e_minimap_dot loaded)"

# A damaged quick save: the error is reported, the game keeps running unchanged.
printf 'this is no saved game' >"$save"
e2e_key F3
e2e_until 5 'grep -q "auto.vsf" "$E2E_WORK/game.out"' ||
  fail "no error reported for the damaged auto.vsf: $(cat "$E2E_WORK/game.out")"
kill -0 "$E2E_GAME_PID" 2>/dev/null || fail "the game ended on a damaged auto.vsf"
# Close the error box, if one is shown, and check the game still draws frames.
for wid in $(e2e_x xdotool search --name 'Vorlix' 2>/dev/null); do
  [ "$wid" = "$E2E_WID" ] || { e2e_x xdotool windowfocus "$wid" 2>/dev/null || true; e2e_x xdotool key Return; }
done
e2e_focus
e2e_wait_check after_error "the game is no longer drawn" "$E2E_HUD"
read -r ex ey <<<"$(e2e_minimap_dot after_error)"
[ "$ex" = "$lx" ] && [ "$ey" = "$ly" ] || fail "a damaged save changed the world ($lx,$ly -> $ex,$ey)"
echo "saves: ok"
