#!/usr/bin/env bash
# The game heard through SDL's disk driver, which writes the mix to a file as it plays
# (48 kHz, stereo, 16-bit): the ambience after NEW GAME, a loud shot on a right click, silence
# in the pause and while muted, a sting at the end of a game; "nosound" opens no device.
source "$(dirname "$0")/lib.sh" "$1"
e2e_copy_program
e2e_start_xvfb

MIX="$E2E_WORK/mix.raw"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$MIX"

mark() { stat -c %s "$MIX" 2>/dev/null || echo 0; }

# Prints the loudest sample between two byte offsets of the mix.
loudest() {
  python3 - "$MIX" "$1" "$2" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
a, b = int(sys.argv[2]) // 4 * 4, int(sys.argv[3]) // 4 * 4
seg = data[a:b]
samples = struct.unpack("<%dh" % (len(seg) // 2), seg)
print(max((abs(s) for s in samples), default=-1))
PY
}

# The loudest sample heard over the next $1 seconds.
listen() {
  local from
  from=$(mark)
  sleep "$1"
  loudest "$from" "$(mark)"
}

# Runs a command, then prints the loudest sample heard from just before it over $1 seconds.
listen_to() {
  local seconds="$1" from
  shift
  from=$(mark)
  "$@" >/dev/null
  sleep "$seconds"
  loudest "$from" "$(mark)"
}

# A quick save with no patches or trees: the player's hit points and enemies "hp x y".
write_save() {
  e2e_write_save "$E2E_GAME_DIR/auto.vsf" "$1" "" "" "${*:2}"
}

e2e_start_game windowed
e2e_move 30 30  # away from the buttons (the pointer starts over QUIT)
e2e_until 5 '[ -s "$MIX" ]' || fail "the disk driver wrote nothing: no audio device was opened"
quiet_menu=$(listen 0.5)
[ "$quiet_menu" -eq 0 ] || fail "the menu is not silent before anything happens (loudest $quiet_menu)"
tick=$(listen_to 0.4 e2e_move 400 200)  # onto NEW GAME
[ "$tick" -gt 0 ] && [ "$tick" -lt 8000 ] || fail "no soft tick when the cursor enters a button (loudest $tick)"

e2e_new_game
write_save 1136 1000 2200 2200  # one enemy far away: nothing shoots at the player
e2e_quick_load_written calm
sleep 0.8  # the button's press dies away
ambience=$(listen 0.8)
[ "$ambience" -gt 0 ] && [ "$ambience" -lt 4000 ] || fail "the ambience is missing or too loud (loudest $ambience)"

e2e_move 100 550
shot=$(listen_to 0.6 e2e_x xdotool click 3)
[ "$shot" -gt 16000 ] || fail "a right click gave no loud shot (loudest $shot, ambience $ambience)"

e2e_key p
e2e_wait_check paused "P did not pause the game" "$E2E_PAUSE_TEXT"
before=$(mark)
paused=$(listen 1)
[ "$paused" -eq 0 ] || fail "the pause is not silent (loudest $paused)"
[ "$(mark)" -gt $((before + 96000)) ] || fail "the device stopped playing in the pause"
e2e_key space
e2e_wait_check resumed "a key did not resume the game" "$E2E_GROUND"
resumed=$(listen 0.5)
[ "$resumed" -gt 0 ] || fail "the ambience did not come back after the pause"

e2e_key m
e2e_until 5 '[ "$(listen 0.2)" -eq 0 ]' || fail "M did not silence the ambience"
muted=$(listen_to 0.8 e2e_x xdotool click 3)
[ "$muted" -eq 0 ] || fail "M did not mute (loudest $muted)"
e2e_key m

# No enemy left: the next tick is "YOU WIN", and its sting is heard over the ambience.
write_save 1136
sleep 0.3
win=$(listen_to 1.5 e2e_key F3)
[ "$win" -gt 5000 ] || fail "no sting after YOU WIN (loudest $win)"
e2e_shot won
e2e_check won "no YOU WIN text" "count(250, 250, 550, 350, lambda r, g, b: r > 150 or g > 150) > 100"

write_save 0 1000 2200 2200  # the player has no hit points left: "YOU LOOSE"
sleep 1.5
lose=$(listen_to 1.5 e2e_key F3)
[ "$lose" -gt 5000 ] || fail "no sting after YOU LOOSE (loudest $lose)"

e2e_key Escape
e2e_wait_check menu "Escape did not return to the menu" "$E2E_MENU_TITLE"
menu=$(listen 0.8)
[ "$menu" -eq 0 ] || fail "the game's sounds go on in the menu (loudest $menu)"

kill "$E2E_GAME_PID"
wait "$E2E_GAME_PID" 2>/dev/null || true
E2E_GAME_PID=""
rm -f "$MIX"
e2e_start_game windowed nosound
e2e_wait_check menu_silent "no menu without sound" "$E2E_MENU_TITLE"  # start-up is over
[ ! -e "$MIX" ] || fail "nosound still opened the audio device"
[ ! -s "$E2E_GAME_DIR/log.txt" ] || fail "a run with sound off logged: $(cat "$E2E_GAME_DIR/log.txt")"
echo "sound: ok (ambience $ambience, shot $shot, win $win, lose $lose)"
