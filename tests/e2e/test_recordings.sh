#!/usr/bin/env bash
# A game played for real is recorded into replays/ in the player's data folder, and
# `vorlix --verify` plays it again to the same world; a damaged recording, one of another
# format version and a missing file are refused with status 3, one cut short verifies as far as
# it goes. `vorlix replay FILE` shows it under the watching bar, and RECORDS lists it, watches it
# and comes back; a file that cannot be watched is named on stderr and the menu comes instead.
source "$(dirname "$0")/lib.sh" "$1"
e2e_copy_program
e2e_start_xvfb
replays="$XDG_DATA_HOME/vorlix/replays"

# The calm world, loaded with F3 right after NEW GAME: nobody shoots, so the game cannot be lost
# before it is left, and the recording holds a quick load too.
e2e_write_calm_save
e2e_start_game windowed
e2e_new_game
e2e_key F3
# Walk, aim and fire for a few seconds, over more than one checkpoint.
for i in 1 2 3 4 5 6; do
  e2e_click $((300 + i * 40)) $((250 + i * 20)) 1
  e2e_click $((420 + i * 30)) $((200 + i * 25)) 3
  e2e_key F2
  sleep 0.5
done
e2e_key Escape
e2e_wait_check menu_again "Escape did not return to the menu" "$E2E_MENU_TITLE"
e2e_click 400 310 1
e2e_wait_exit 10 || fail "QUIT ended the game with status $?"

mapfile -t files < <(ls "$replays")
[ "${#files[@]}" = 1 ] || fail "replays/ holds ${files[*]:-nothing}, not one recording"
recording="$replays/${files[0]}"
[[ "${files[0]}" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}-[0-9]{2}\.vxr$ ]] ||
  fail "the recording is named ${files[0]}"

status=0
"$E2E_GAME_DIR/vorlix" --verify "$recording" >"$E2E_WORK/verify.out" 2>"$E2E_WORK/verify.err" || status=$?
[ "$status" = 0 ] || fail "--verify ended with $status: $(cat "$E2E_WORK/verify.err")"
grep -qx "result: left to the menu" "$E2E_WORK/verify.out" || fail "--verify says: $(cat "$E2E_WORK/verify.out")"
grep -Eqx "play time: 00:(0[4-9]|[1-5][0-9])" "$E2E_WORK/verify.out" || fail "--verify says: $(cat "$E2E_WORK/verify.out")"
grep -Eqx "final world hash: [0-9a-f]{16}" "$E2E_WORK/verify.out" || fail "--verify says: $(cat "$E2E_WORK/verify.out")"

# verify_refuses NAME FILE MESSAGE: --verify ends with status 3 and says MESSAGE on stderr.
verify_refuses() {
  local rc=0
  "$E2E_GAME_DIR/vorlix" --verify "$2" >"$E2E_WORK/bad.out" 2>"$E2E_WORK/bad.err" || rc=$?
  [ "$rc" = 3 ] || fail "$1: --verify ended with $rc"
  grep -q "$3" "$E2E_WORK/bad.err" || fail "$1: --verify said $(cat "$E2E_WORK/bad.err")"
  [ ! -s "$E2E_WORK/bad.out" ] || fail "$1: --verify printed a result: $(cat "$E2E_WORK/bad.out")"
}
size=$(stat -c %s "$recording")
cp "$recording" "$E2E_WORK/flipped.vxr"
printf '\xff' | dd of="$E2E_WORK/flipped.vxr" bs=1 seek=$((size - 5)) conv=notrunc status=none
verify_refuses "a byte flipped" "$E2E_WORK/flipped.vxr" "fails its CRC check"
cp "$recording" "$E2E_WORK/newer.vxr"
printf '\x02' | dd of="$E2E_WORK/newer.vxr" bs=1 seek=8 conv=notrunc status=none
verify_refuses "a newer version" "$E2E_WORK/newer.vxr" "format version 2; this program reads version 1"
verify_refuses "no file" "$E2E_WORK/none.vxr" "none.vxr"

# Cut in the middle, it plays as far as its last whole block.
head -c $((size / 2)) "$recording" >"$E2E_WORK/cut.vxr"
"$E2E_GAME_DIR/vorlix" --verify "$E2E_WORK/cut.vxr" >"$E2E_WORK/cut.out" 2>&1 || fail "a recording cut short does not verify: $(cat "$E2E_WORK/cut.out")"
grep -q "result: cut short" "$E2E_WORK/cut.out" || fail "--verify of a cut recording says: $(cat "$E2E_WORK/cut.out")"
# The watching bar across the top, dark, with the game drawn under it.
WATCH_BAR="count(0, 16, 800, 42, lambda r, g, b: r + g + b < 250) > 12000 and $E2E_GROUND"
RECORDS_SHOWN="count(5, 140, 15, 480, lambda r, g, b: abs(r - 0x12) < 6 and abs(g - 0x18) < 6 and abs(b - 0x1C) < 6) > 3000"
e2e_start_game windowed replay "$recording"
e2e_wait_check watching "replay FILE shows no game under the watching bar" "$WATCH_BAR"
e2e_check watching "the recorded game has no HUD" "$E2E_HUD"
e2e_key Escape
e2e_wait_check left_watching "Escape did not leave the recording for the menu" "$E2E_MENU_TITLE"

# From the menu: RECORDS, WATCH the newest (Enter), back to the list, back to the menu.
e2e_until 5 'e2e_shot records && e2e_passes records "$RECORDS_SHOWN"' e2e_click 470 255 1 ||
  fail "RECORDS did not open the list"
e2e_check records "the list shows no focused game" "count(20, 124, 780, 146, lambda r, g, b: b > 70 and b > r + 20) > 2000"
e2e_key Return
e2e_wait_check watching_list "WATCH did not show the game" "$WATCH_BAR"
e2e_key Escape
e2e_wait_check back_to_list "leaving the game did not come back to the list" "$RECORDS_SHOWN"
e2e_key Escape
e2e_wait_check back_to_menu "BACK did not come back to the menu" "$E2E_MENU_TITLE"
e2e_click 400 310 1
e2e_wait_exit 10 || fail "QUIT ended the game with status $?"

# A file that cannot be watched: its problem on stderr and in the log, and the menu.
e2e_start_game windowed replay "$E2E_WORK/flipped.vxr"
e2e_wait_check bad_replay "a bad recording did not leave the menu" "$E2E_MENU_TITLE"
grep -q "Cannot watch.*fails its CRC check" "$E2E_WORK/game.out" || fail "stderr says: $(cat "$E2E_WORK/game.out")"
grep -q "Cannot watch" "$E2E_GAME_DIR/log.txt" || fail "log.txt says nothing of the bad recording"
echo "recordings: ok"
