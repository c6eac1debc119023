#!/usr/bin/env bash
# The options screen as a player uses it. The master volume set to 50 % plays its sample at
# about half the amplitude it had at 100 % (SDL's disk driver writes the mix to a file). Pause
# rebound to K there is kept in settings.ini: after the game starts again K pauses and P does
# nothing. From the pause, full screen, sharp scaling and the FPS counter change the running game
# at once.
source "$(dirname "$0")/lib.sh" "$1"
e2e_copy_program
e2e_start_xvfb

export XDG_CONFIG_HOME="$E2E_WORK/config"
SETTINGS="$XDG_CONFIG_HOME/vorlix/settings.ini"
MIX="$E2E_WORK/mix.raw"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$MIX"

mark() { stat -c %s "$MIX" 2>/dev/null || echo 0; }
# The loudest sample of the mix from byte offset $1 on.
loudest_since() {
  python3 - "$MIX" "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
seg = data[int(sys.argv[2]) // 4 * 4:]
seg = seg[:len(seg) // 2 * 2]
print(max((abs(s) for s in struct.unpack("<%dh" % (len(seg) // 2), seg)), default=-1))
PY
}
# Sends a key and prints the loudest sample of the next 0.7 s.
key_heard() {
  local from
  from=$(mark)
  e2e_key "$1"
  sleep 0.7
  loudest_since "$from"
}

# The options screen's dark blue-grey beside its rows, and its page tabs' frame.
OPTIONS_SHOWN="count(5, 140, 55, 480, lambda r, g, b: abs(r - 0x12) < 6 and abs(g - 0x18) < 6 and abs(b - 0x1C) < 6) > 15000"
# The FPS counter's red letters in the top left corner.
FPS_SHOWN="count(0, 0, 80, 14, lambda r, g, b: r > 180 and g < 60 and b < 60) > 10"

# --- The volume, and a key rebound
e2e_start_game windowed
e2e_until 5 '[ -s "$MIX" ]' || fail "the disk driver wrote nothing: no audio device was opened"
e2e_until 5 'e2e_shot options && e2e_passes options "$OPTIONS_SHOWN"' e2e_click 330 255 1 ||
  fail "OPTIONS on the main menu did not open the options screen"
e2e_key Down  # from the page tabs to the master volume
full=$(key_heard Right)  # already at 100 %: the sample plays as it is
for _ in 1 2 3 4; do e2e_key Left; done
sleep 0.7
half=$(key_heard Left)
python3 -c "import sys; sys.exit(0 if 0.4 <= $half / max($full, 1) <= 0.6 else 1)" ||
  fail "at 50 % the master volume's sample peaked at $half against $full at 100 %"

e2e_key Up Left  # the tabs, then round to the controls' page
# Pause is the game's seventh row (the heading, full screen, walk, fire, the quick save and load
# come first): its keyboard column, at the list's top plus six rows of 26 pixels.
e2e_click 480 319 1
e2e_key k
e2e_key Escape
e2e_wait_check menu "Escape did not take the options screen back to the menu" "$E2E_MENU_TITLE"
# K takes P's place among the pause's inputs; the gamepad's stay.
e2e_until 5 'grep -Eq "^game.pause = (.*, )?K(,|$)" "$SETTINGS"' || fail "settings.ini does not hold pause on K"
! grep -Eq "^game.pause = (.*, )?P(,|$)" "$SETTINGS" || fail "settings.ini still holds pause on P: $(grep pause "$SETTINGS")"
e2e_click 400 308 1  # QUIT
e2e_wait_exit 10 || fail "QUIT did not end the game cleanly"

# --- The new key after a restart, in the calm world that F3 loads: on a map made from the
# clock the enemies near the start now and then killed the player before the pause's steps
# were done, and a lost game takes no O
e2e_write_calm_save
e2e_start_game windowed
e2e_new_game
e2e_quick_load_written calm
e2e_key p
sleep 0.5
e2e_shot unpaused
e2e_check_game unpaused
e2e_key k
e2e_wait_check paused "K, rebound to pause, did not pause the game" "$E2E_PAUSE_TEXT"

# --- Display settings from the pause, applied to the running game
e2e_key o
e2e_wait_check options2 "O did not open the options from the pause" "$OPTIONS_SHOWN"
e2e_check options2 "the FPS counter is not shown to begin with" "$FPS_SHOWN"
e2e_key Right Down Return  # the display page; full screen on
e2e_until 5 '[ "$(e2e_geometry | cut -d" " -f3-4)" = "1024 768" ]' || fail "full screen did not fill the screen: $(e2e_geometry)"
e2e_key Down Down Down Return  # scaling: sharp, whole steps with bars round the picture
sleep 0.5
e2e_screen_shot sharp 112 84 800 600
python3 - "$E2E_WORK/sharp.screen.rgb" <<'PY' || fail "sharp scaling did not show the picture at 1:1 with bars round it"
import sys
data = open(sys.argv[1], "rb").read()
W = 1024
px = lambda x, y: data[(y * W + x) * 3:(y * W + x) * 3 + 3]
bars = all(px(x, y) == b"\0\0\0" for x, y in [(50, 50), (1000, 700), (100, 400), (950, 300)])
inside = sum(1 for y in range(250, 550, 10) for x in range(120, 160, 4) if px(x, y) != b"\0\0\0")
sys.exit(0 if bars and inside > 200 else 1)
PY
e2e_check sharp "the options screen is not where sharp scaling puts it" "$OPTIONS_SHOWN"
e2e_key Down Return  # the FPS counter hidden
e2e_until 5 'e2e_screen_shot nofps 112 84 800 600 && ! e2e_passes nofps "$FPS_SHOWN"' || fail "the FPS counter did not go"
e2e_key Escape
e2e_until 5 'e2e_screen_shot backpaused 112 84 800 600 && e2e_passes backpaused "$E2E_PAUSE_TEXT"' ||
  fail "Escape did not go back to the pause"
e2e_key space
e2e_until 5 'e2e_screen_shot playing 112 84 800 600 && e2e_passes playing "$E2E_HUD"' ||
  fail "the game did not go on at 1:1 in full screen"
e2e_check_game playing
grep -q "^full_screen = yes$" "$SETTINGS" || fail "settings.ini does not hold full screen: $(cat "$SETTINGS")"
echo "options: ok (sample $full at 100 %, $half at 50 %)"
