#!/usr/bin/env bash
# Escape returns to the menu, QUIT ends the process with status 0; the two options work in
# either order.
source "$(dirname "$0")/lib.sh" "$1"
e2e_copy_program
e2e_start_xvfb

for order in "novsync windowed" "windowed novsync"; do
  # shellcheck disable=SC2086
  e2e_start_game $order
  read -r _ _ w h <<<"$(e2e_geometry)"
  [ "$w" = 800 ] && [ "$h" = 600 ] || fail "'$order' gave a ${w}x${h} window"
  e2e_new_game
  e2e_key Escape
  e2e_wait_check menu_again "Escape did not return to the menu" "$E2E_MENU_TITLE"
  e2e_click 400 310 1
  e2e_wait_exit 10 || fail "QUIT ended the game with status $?"
done
[ ! -s "$E2E_GAME_DIR/log.txt" ] || fail "a clean run wrote to log.txt: $(cat "$E2E_GAME_DIR/log.txt")"
echo "exit: ok"
