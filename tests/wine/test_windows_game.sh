#!/usr/bin/env bash
# vorlix.exe under Wine, as a player meets it: the menu with its title, NEW GAME with the HUD,
# F2 beside the program, QUIT with status 0; quick saves crossing between the Windows and the
# Linux build to the same world; and a missing img\tex1.tga reported by its one log line.
# Usage: test_windows_game.sh <Windows build dir> <native build dir>
E2E_SCREEN=1280x720
source "$(dirname "$0")/lib.sh" "$1" "$2"
wine_copy_program
e2e_start_xvfb

# Full screen by default: the whole wide screen, the 800 x 600 picture scaled to its height
# (960 x 720) between black bars.
wine_start_game
read -r width height <<<"$(timeout 5 xdotool getwindowgeometry "$(game_window)" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')"
[ "$width x $height" = "1280 x 720" ] || fail "full screen is ${width}x${height}, not the 1280x720 screen"
title="count(272, 100, 528, 175, lambda r, g, b: r > 150 and g > 150 and b > 150) > 500"
until_done "the menu is not in the middle of the screen at its height" 'screen_picture_shows "$title"' :
[ -n "${VORLIX_E2E_KEEP:-}" ] && cp "$E2E_WORK/full.png" "$VORLIX_E2E_KEEP/wine-full.png" || true
timeout 20 convert "$E2E_WORK/full.png" -crop 800x600+0+0 +repage -depth 8 "rgb:$E2E_WORK/full_corner.rgb"
e2e_check full_corner "no black bar beside the picture" "count(0, 0, 150, 600, lambda r, g, b: r + g + b < 8) > 89000"
e2e_check full_corner "the picture does not begin after the bar" "count(170, 0, 200, 600, lambda r, g, b: r + g + b < 8) < 100"
wine_stop_game

# The menu, then a game, in a window.
hud="count(202, 500, 420, 545, lambda r, g, b: r > 200 and g < 40 and b < 40) > 150"
wine_start_game windowed
until_done "the menu's title is not drawn" 'shot_shows menu "$title"' :
e2e_check menu "NEW GAME is not drawn" "count(272, 185, 528, 220, lambda r, g, b: r > 150 and g < 60 and b < 60) > 200"
until_done "NEW GAME did not start a game with its HUD" 'shot_shows game "$hud"' window_click 400 200 1
e2e_check game "no minimap frame" "all(abs(px(x, 403)[0] - 136) < 12 and px(x, 403)[1] < 12 for x in range(5, 150, 20))"
e2e_check game "no soldier at the centre" "count(385, 285, 415, 315, lambda r, g, b: r > g + 25 and r > b + 25) > 40"
e2e_check game "no ground drawn" "count(600, 50, 780, 200, lambda r, g, b: r > 60 and g > 50) > 10000"

# F2 writes auto.vsf beside vorlix.exe. A new game may be lost within seconds, and a lost
# game saves nothing, so the save is made in a calm world loaded with F3 first.
e2e_write_calm_save
until_done "F3 did not load the calm world" '[ "$(e2e_minimap_dot_of calm)" = "35 437" ]' focused_key F3
rm "$E2E_GAME_DIR/auto.vsf"
until_done "F2 wrote no auto.vsf beside vorlix.exe" '[ -s "$E2E_GAME_DIR/auto.vsf" ]' focused_key F2
cp "$E2E_GAME_DIR/auto.vsf" "$E2E_WORK/windows.vsf"

# Back to the menu and QUIT: the program ends with status 0.
until_done "Escape did not go back to the menu" 'shot_shows menu_again "$title"' focused_key Escape
window_click 400 307 1
e2e_wait_exit 20 || fail "QUIT did not end vorlix.exe with status 0"

# The Windows save loads in the Linux build to the world it loads to in the Windows build.
native_world="$(world_of_save native "$E2E_WORK/windows.vsf")"
windows_world="$(world_of_save windows "$E2E_WORK/windows.vsf")"
[ -n "$native_world" ] || fail "the Linux build did not load the Windows save"
[ "$native_world" = "$windows_world" ] || fail "the Windows save loads to world $native_world on Linux and $windows_world on Windows"
echo "a save from Windows: world $native_world on both"

# A save from the Linux game, made after walking away from the start and standing still,
# loads in vorlix.exe with the player where it was saved.
e2e_copy_program "$E2E_NATIVE"
e2e_start_game windowed
until_done "NEW GAME did not start the Linux game" 'shot_shows linux_game "$hud"' window_click 400 200 1
e2e_write_calm_save
until_done "F3 did not load the calm world in the Linux game" '[ "$(e2e_minimap_dot_of linux_calm)" = "35 437" ]' focused_key F3
rm "$E2E_GAME_DIR/auto.vsf"
window_click 520 380 1
sleep 3
window_shot linux_walked
until_done "the Linux game wrote no auto.vsf" '[ -s "$E2E_GAME_DIR/auto.vsf" ]' focused_key F2
window_shot linux_saved
[ "$(e2e_minimap_dot linux_walked)" = "$(e2e_minimap_dot linux_saved)" ] || fail "the Linux player was still walking when saved"
read -r lx ly <<<"$(e2e_minimap_dot linux_saved)"
[ "$lx" != -1 ] || fail "no player on the Linux game's minimap"
cp "$E2E_GAME_DIR/auto.vsf" "$E2E_WORK/linux.vsf"
kill "$E2E_GAME_PID" 2>/dev/null || true
wait "$E2E_GAME_PID" 2>/dev/null || true
E2E_GAME_PID=""

wine_copy_program
cp "$E2E_WORK/linux.vsf" "$E2E_GAME_DIR/auto.vsf"
wine_start_game windowed
until_done "NEW GAME did not start a game" 'shot_shows windows_new "$hud"' window_click 400 200 1
loaded='window_shot windows_loaded; [ "$(e2e_minimap_dot windows_loaded)" = "$lx $ly" ]'
until_done "the Linux save did not put the player where it was saved ($lx,$ly on Linux)" "$loaded" focused_key F3
wine_stop_game
native_world="$(world_of_save native "$E2E_WORK/linux.vsf")"
windows_world="$(world_of_save windows "$E2E_WORK/linux.vsf")"
[ -n "$native_world" ] && [ "$native_world" = "$windows_world" ] ||
  fail "the Linux save loads to world $native_world on Linux and $windows_world on Windows"
echo "a save from Linux: world $native_world on both, the player at $lx,$ly on the minimap"

# Without img\tex1.tga: exactly one log line naming it, ending in CR LF, and no window.
wine_copy_program
rm "$E2E_GAME_DIR/img/tex1.tga" "$E2E_GAME_DIR/auto.vsf" 2>/dev/null || true
e2e_run_watching_for_window timeout 120 "$E2E_WINE" ./vorlix.exe windowed
[ "$E2E_SAW_WINDOW" = 0 ] || fail "a window appeared although tex1.tga is missing"
[ "$(wc -l <"$E2E_GAME_DIR/log.txt")" = 1 ] || fail "expected one log line: $(cat "$E2E_GAME_DIR/log.txt")"
expected="> FATAL ERROR: File \"$(winepath -w "$E2E_GAME_DIR" | tr -d '\r')\\tex1.tga\" not found!"
grep -qF "$expected" "$E2E_GAME_DIR/log.txt" || fail "wrong log line: $(cat "$E2E_GAME_DIR/log.txt") (expected it to contain $expected)"
tail -c 2 "$E2E_GAME_DIR/log.txt" | od -An -c | grep -q '\\r  \\n' || fail "the log line does not end in CR LF"
echo "windows game: ok"
