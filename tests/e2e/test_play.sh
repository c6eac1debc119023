#!/usr/bin/env bash
# NEW GAME shows the map, the HUD, the minimap and the soldier; clicks walk and fire; R shows
# the outlines and P the pause.
source "$(dirname "$0")/lib.sh" "$1"
e2e_copy_program
e2e_start_xvfb
e2e_start_game windowed

e2e_click 400 200 1
sleep 0.4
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
e2e_key F3
e2e_shot calm
read -r x0 y0 <<<"$(e2e_minimap_dot calm)"
[ "$x0" -ge 0 ] || fail "no minimap dot for the player"

e2e_click 700 300 1
sleep 0.8
e2e_shot walked
read -r x1 y1 <<<"$(e2e_minimap_dot walked)"
[ "$x1" -gt $((x0 + 5)) ] && [ "$((y1 - y0))" -le 2 ] && [ "$((y0 - y1))" -le 2 ] ||
  fail "the player did not walk right (minimap dot $x0,$y0 -> $x1,$y1)"

# A right click fires a player bullet (red 132) from the centre towards the cursor.
e2e_move 100 550
e2e_x xdotool click --repeat 4 --delay 120 3
e2e_shot fired
e2e_check fired "no player bullet after a right click" \
  "count(100, 300, 400, 560, lambda r, g, b: 110 < r < 150 and g < 20 and b < 20) > 0"

e2e_key p
e2e_shot paused
e2e_check_paused paused
e2e_key space
e2e_shot resumed
e2e_check resumed "a key did not resume the game" "$E2E_GROUND"

e2e_key r
e2e_shot outlines
e2e_check outlines "R shows no green outlines" "count(0, 0, 800, 600, lambda r, g, b: g > 230 and r < 40 and b < 40) > 500"
e2e_key r
e2e_shot no_outlines
e2e_check no_outlines "second R leaves outlines" "count(0, 0, 800, 600, lambda r, g, b: g > 230 and r < 40 and b < 40) < 50"
echo "play: ok"
