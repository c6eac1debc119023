#!/usr/bin/env bash
# The main menu draws its title and entries (NEW GAME, OPTIONS, QUIT), and an entry lights up
# under the cursor.
source "$(dirname "$0")/lib.sh" "$1"
e2e_copy_program
e2e_start_xvfb
e2e_start_game windowed

e2e_move 100 500
e2e_shot menu_idle
# Light title pixels inside the title's screen rectangle, none far outside the pictures.
e2e_check menu_idle "title not drawn" "$E2E_MENU_TITLE"
# Away from both buttons both entries are red (238, 30, 30 times the light picture).
e2e_check menu_idle "NEW GAME not red when not hovered" "$E2E_NEW_GAME_RED"
e2e_check menu_idle "QUIT not red when not hovered" \
  "count(272, 290, 528, 325, lambda r, g, b: r > 150 and g < 60 and b < 60) > 100"
e2e_check menu_idle "OPTIONS not red between them when not hovered" \
  "count(272, 237, 528, 272, lambda r, g, b: r > 150 and g < 60 and b < 60) > 100"

e2e_move 400 200
e2e_shot menu_hover
e2e_check menu_hover "NEW GAME not light grey under the cursor" \
  "count(272, 185, 528, 220, lambda r, g, b: r > 150 and g > 150 and b > 150) > 200 and count(272, 185, 528, 220, lambda r, g, b: r > 150 and g < 60 and b < 60) < 20"
e2e_check menu_hover "QUIT should stay red" \
  "count(272, 290, 528, 325, lambda r, g, b: r > 150 and g < 60 and b < 60) > 100"
# The frame-rate text sits at the top left in red.
e2e_check menu_hover "no FPS text" "count(0, 0, 60, 12, lambda r, g, b: r > 150 and g < 60 and b < 60) > 10"
echo "menu: ok"
