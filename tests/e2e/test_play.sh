#!/usr/bin/env bash
# NEW GAME shows the map, the HUD, the minimap and the soldier; clicks walk and fire; R shows
# the outlines and P the pause.
source "$(dirname "$0")/lib.sh" "$1"
e2e_copy_program
e2e_start_xvfb
e2e_start_game windowed

e2e_new_game started
e2e_move 400 100
e2e_shot game
e2e_check_game game
e2e_check game "no ground drawn" "$E2E_GROUND"
# This first look at a fresh map is the screenshot the package ships (without the PNG's time
# stamps, so an unchanged picture gives unchanged bytes).
mkdir -p "$E2E_BUILD/screenshots"
convert "$E2E_WORK/game.png" -strip "$E2E_BUILD/screenshots/play.png"

# The rest runs in a calm world loaded with F3: freshly generated maps can put enemies next
# to the player, who then may not live long enough for the checks.
e2e_write_calm_save
e2e_quick_load_written calm
read -r x0 y0 <<<"$(e2e_minimap_dot calm)"

e2e_click 700 300 1
e2e_wait_walked_right walked "$x0"
read -r x1 y1 <<<"$(e2e_minimap_dot walked)"
[ "$((y1 - y0))" -le 2 ] && [ "$((y0 - y1))" -le 2 ] ||
  fail "the player did not walk straight right (minimap dot $x0,$y0 -> $x1,$y1)"

# A right click fires a player bullet (red 132) from the centre towards the cursor.
e2e_move 100 550
e2e_x xdotool click --repeat 4 --delay 120 3
e2e_shot fired
e2e_check fired "no player bullet after a right click" \
  "count(100, 300, 400, 560, lambda r, g, b: 110 < r < 150 and g < 20 and b < 20) > 0"

e2e_key p
e2e_wait_check paused "no Pause text" "$E2E_PAUSE_TEXT"
e2e_check paused "the game still drawn under the pause" "$E2E_GROUND_HIDDEN"
e2e_key space
e2e_wait_check resumed "a key did not resume the game" "$E2E_GROUND"

outlines="count(0, 0, 800, 600, lambda r, g, b: g > 230 and r < 40 and b < 40)"
e2e_key r
e2e_wait_check outlines "R shows no green outlines" "$outlines > 500"
e2e_key r
e2e_wait_check no_outlines "second R leaves outlines" "$outlines < 50"
echo "play: ok"
