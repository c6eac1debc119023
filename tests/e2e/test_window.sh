#!/usr/bin/env bash
# Alt+Enter switches between the window and full screen in the game and in the pause without
# losing either; full screen letterboxes the picture on a wide display and holds the mouse on
# it; a resized window letterboxes the picture at any scale, and clicks land where the picture
# shows its buttons.
export E2E_SCREEN=1920x1080  # 16:9: full screen shows the picture at 1.8 with bars of 240
source "$(dirname "$0")/lib.sh" "$1"
read -r SCREEN_W SCREEN_H <<<"${E2E_SCREEN/x/ }"

# Waits until the window (looked up again: a mode change may make it anew) is w x h, and at
# x, y when given; prints its "x y w h".
wait_geometry() {
  local want_w="$1" want_h="$2" want_x="${3:-}" want_y="${4:-}" gx="" gy="" gw="" gh=""
  e2e_until 5 'e2e_find_window && read -r gx gy gw gh <<<"$(e2e_geometry)" && [ "$gw" = "$want_w" ] && [ "$gh" = "$want_h" ] &&
    { [ -z "$want_x" ] || [ "$gx.$gy" = "$want_x.$want_y" ]; }' ||
    fail "the window is ${gx}x${gy} ${gw}x${gh}, not ${want_w}x${want_h} ${want_x},${want_y}"
  sleep 0.3  # a frame or two at the new size
  echo "$gx $gy $gw $gh"
}

# Within the window (wx, wy, ww, wh), everything outside the picture (px, py, pw, ph) is black;
# with "edges" (a scene drawn to its borders), the picture also reaches its rectangle's edges:
# its outermost columns and rows show something.
check_letterbox() {
  python3 - "$E2E_WORK/$1.screen.rgb" "$SCREEN_W" "$2" "$3" "$4" "$5" "$6" "$7" "$8" "$9" "${10:-}" <<'PY' ||
import sys
path, W, wx, wy, ww, wh, px, py, pw, ph = sys.argv[1], *map(int, sys.argv[2:11])
d = open(path, "rb").read()
def lit(x, y):
    i = (y * W + x) * 3
    return max(d[i:i + 3]) > 24
lit_bars = [(x, y) for y in range(wy, wy + wh, 3) for x in range(wx, wx + ww, 3)
            if not (px <= x < px + pw and py <= y < py + ph) and lit(x, y)]
if lit_bars:
    print("lit pixels in the bars, e.g.", lit_bars[:5]); sys.exit(1)
if sys.argv[11] != "edges":
    sys.exit(0)
rows = range(py, py + ph, 7)
cols = range(px, px + pw, 7)
edges = {"left": sum(lit(px, y) for y in rows) / len(rows), "right": sum(lit(px + pw - 1, y) for y in rows) / len(rows),
         "top": sum(lit(x, py) for x in cols) / len(cols), "bottom": sum(lit(x, py + ph - 1) for x in cols) / len(cols)}
dark = [k for k, v in edges.items() if v < 0.5]
if dark:
    print("the picture does not reach its", dark, "edge:", edges); sys.exit(1)
PY
    fail "$1: letterbox wrong"
}

check_menu() {
  e2e_check "$1" "$1: no menu title" "$E2E_MENU_TITLE"
  e2e_check "$1" "$1: no NEW GAME entry" "count(272, 185, 528, 220, lambda r, g, b: r > 150 and (g < 60 or g > 150)) > 200"
}

e2e_copy_program
e2e_write_calm_save
e2e_start_xvfb
e2e_start_game windowed
read -r WX WY WW WH <<<"$(wait_geometry 800 600)"

# A calm game, the player walked a little and standing.
e2e_new_game
e2e_quick_load_written calm
read -r x0 _ <<<"$(e2e_minimap_dot calm)"
e2e_click 700 300 1
e2e_wait_walked_right walking "$x0"
last=""
for _ in $(seq 1 20); do
  e2e_screen_shot window1 "$WX" "$WY" 800 600
  dot="$(e2e_minimap_dot window1)"
  [ "$dot" = "$last" ] && break
  last="$dot"
  sleep 0.3
done
[ "$dot" = "$last" ] || fail "the player does not come to rest"
[ "$dot" != "-1 -1" ] || fail "no minimap dot"
e2e_check_game window1
check_letterbox window1 "$WX" "$WY" 800 600 "$WX" "$WY" 800 600 edges
echo "window at $WX,$WY 800x600: minimap dot $dot"

# Full screen: 1920 x 1080 showing the picture at 1.8 between bars of 240.
e2e_key alt+Return
wait_geometry "$SCREEN_W" "$SCREEN_H" 0 0 >/dev/null
e2e_screen_shot full 240 0 1440 1080
e2e_check_game full
check_letterbox full 0 0 1920 1080 240 0 1440 1080 edges
read -r fx fy <<<"$(e2e_minimap_dot full)"
read -r dx dy <<<"$dot"
[ $((fx - dx)) -le 1 ] && [ $((dx - fx)) -le 1 ] && [ $((fy - dy)) -le 1 ] && [ $((dy - fy)) -le 1 ] ||
  fail "full screen moved the player (minimap dot $dot -> $fx $fy)"
echo "full screen 1920x1080, picture 1440x1080 at 240,0: minimap dot $fx $fy"

# The mouse is held on the picture: a move into a bar stops at the picture's edge. (The
# pointer barriers hold back motion, not jumps: the moves are relative, as a real mouse's.)
mouse_x() { e2e_x xdotool getmouselocation | sed 's/x:\([0-9-]*\).*/\1/'; }
e2e_x xdotool mousemove 960 500
e2e_x xdotool mousemove_relative -- -900 0
sleep 0.2
[ "$(mouse_x)" = 240 ] || fail "the mouse went into the left bar (x $(mouse_x))"
e2e_x xdotool mousemove 960 500
e2e_x xdotool mousemove_relative -- 900 0
sleep 0.2
[ "$(mouse_x)" = 1679 ] || fail "the mouse went into the right bar (x $(mouse_x))"
echo "full screen holds the mouse between x 240 and 1679"

# Back to the window: same size, same place, same game.
e2e_key alt+Return
wait_geometry 800 600 "$WX" "$WY" >/dev/null
e2e_screen_shot window2 "$WX" "$WY" 800 600
e2e_check_game window2
[ "$(e2e_minimap_dot window2)" = "$dot" ] || fail "the window came back with another game ($(e2e_minimap_dot window2), was $dot)"
# The window lets the mouse go.
e2e_x xdotool mousemove 960 500
e2e_x xdotool mousemove_relative -- -900 0
sleep 0.2
[ "$(mouse_x)" = 60 ] || fail "the window holds the mouse (x $(mouse_x))"

# In the pause Alt+Enter switches twice and the pause stays; a key still ends it.
e2e_key p
e2e_screen_shot paused "$WX" "$WY" 800 600
e2e_check_paused paused
e2e_key alt+Return
wait_geometry "$SCREEN_W" "$SCREEN_H" 0 0 >/dev/null
e2e_screen_shot paused_full 240 0 1440 1080
e2e_check_paused paused_full
e2e_key alt+Return
wait_geometry 800 600 "$WX" "$WY" >/dev/null
e2e_screen_shot paused_again "$WX" "$WY" 800 600
e2e_check_paused paused_again
e2e_key space
e2e_screen_shot resumed "$WX" "$WY" 800 600
e2e_check resumed "a key did not resume the game" "$E2E_GROUND"

# A resized window: 1200 x 900 shows the menu at 1.5, and NEW GAME's picture point (400, 200)
# is at (600, 300) in the window.
e2e_key Escape
e2e_x xdotool windowmove "$E2E_WID" 0 0
e2e_x xdotool windowsize "$E2E_WID" 1200 900
wait_geometry 1200 900 0 0 >/dev/null
e2e_screen_shot menu_1200 0 0 1200 900
check_menu menu_1200
check_letterbox menu_1200 0 0 1200 900 0 0 1200 900
e2e_click 600 300 1
e2e_until 5 'e2e_screen_shot game_1200 0 0 1200 900 && e2e_passes game_1200 "$E2E_HUD"' || true
e2e_check_game game_1200
check_letterbox game_1200 0 0 1200 900 0 0 1200 900 edges
echo "1200x900: the menu at 1.5; a click at 600,300 started a game"

# 1100 x 700: the picture at 7/6, 933 x 700 between bars of 83 and 84. QUIT's picture point
# (400, 310) is at (83 + 400 * 7/6, 310 * 7/6) = (550, 362) in the window.
e2e_key Escape
e2e_x xdotool windowsize "$E2E_WID" 1100 700
wait_geometry 1100 700 0 0 >/dev/null
e2e_screen_shot menu_1100 83 0 933 700
check_menu menu_1100
check_letterbox menu_1100 0 0 1100 700 83 0 933 700
e2e_click 550 362 1
e2e_wait_exit 10 || fail "QUIT at 1100x700 ended the game with status $?"
echo "1100x700: a click at 550,362 chose QUIT"
[ ! -s "$E2E_GAME_DIR/log.txt" ] || fail "the run wrote to log.txt: $(cat "$E2E_GAME_DIR/log.txt")"
echo "window: ok"
