#!/usr/bin/env bash
# vorlix.exe under Wine, as a player meets it: the menu with its title, NEW GAME with the HUD,
# F2 beside the program, QUIT with status 0; quick saves crossing between the Windows and the
# Linux build to the same world; settings.ini beside the program read and written; and a missing
# img\tex1.tga reported by its one log line.
# Usage: test_windows_game.sh <Windows build dir> <native build dir>
E2E_SCREEN=1280x720
source "$(dirname "$0")/lib.sh" "$1" "$2"
wine_copy_program
e2e_start_xvfb

# Full screen by default: the whole wide screen, the 800 x 600 picture scaled to its height
# (960 x 720) between black bars.
wine_start_game
read -r _ _ width height <<<"$(e2e_geometry)"
[ "$width x $height" = "1280 x 720" ] || fail "full screen is ${width}x${height}, not the 1280x720 screen"
e2e_until 9 'e2e_screen_shot full 160 0 960 720 && e2e_passes full "$E2E_MENU_TITLE"' ||
  fail "the menu is not in the middle of the screen at its height"
e2e_cut full 0 0 800 600 full_corner
e2e_check full_corner "no black bar beside the picture" "count(0, 0, 150, 600, lambda r, g, b: r + g + b < 8) > 89000"
e2e_check full_corner "the picture does not begin after the bar" "count(170, 0, 200, 600, lambda r, g, b: r + g + b < 8) < 100"
wine_stop_game

# The menu, then a game, in a window.
wine_start_game windowed
e2e_until 9 'e2e_shot menu && e2e_passes menu "$E2E_MENU_TITLE"' || fail "the menu's title is not drawn"
e2e_check menu "NEW GAME is not drawn" "$E2E_NEW_GAME_RED"
e2e_until 3 'e2e_shot game && e2e_passes game "$E2E_HUD"' e2e_click 400 200 1 ||
  fail "NEW GAME did not start a game with its HUD"
e2e_check_game game
e2e_check game "no ground drawn" "$E2E_GROUND"

# F2 writes auto.vsf beside vorlix.exe. A new game may be lost within seconds, and a lost
# game saves nothing, so the save is made in a calm world loaded with F3 first.
e2e_write_calm_save
e2e_until 3 'e2e_shot calm && [ "$(e2e_minimap_dot calm)" = "35 437" ]' e2e_key F3 || fail "F3 did not load the calm world"
rm "$E2E_GAME_DIR/auto.vsf"
e2e_until 3 '[ -s "$E2E_GAME_DIR/auto.vsf" ]' e2e_key F2 || fail "F2 wrote no auto.vsf beside vorlix.exe"
cp "$E2E_GAME_DIR/auto.vsf" "$E2E_WORK/windows.vsf"

# Back to the menu and QUIT: the program ends with status 0.
e2e_until 3 'e2e_shot menu_again && e2e_passes menu_again "$E2E_MENU_TITLE"' e2e_key Escape ||
  fail "Escape did not go back to the menu"
e2e_click 400 307 1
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
e2e_until 3 'e2e_shot linux_game && e2e_passes linux_game "$E2E_HUD"' e2e_click 400 200 1 ||
  fail "NEW GAME did not start the Linux game"
e2e_write_calm_save
e2e_until 3 'e2e_shot linux_calm && [ "$(e2e_minimap_dot linux_calm)" = "35 437" ]' e2e_key F3 ||
  fail "F3 did not load the calm world in the Linux game"
rm "$E2E_GAME_DIR/auto.vsf"
e2e_click 520 380 1
e2e_wait_rest linux_walked "35 437"
e2e_until 3 '[ -s "$E2E_GAME_DIR/auto.vsf" ]' e2e_key F2 || fail "the Linux game wrote no auto.vsf"
e2e_shot linux_saved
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
e2e_until 3 'e2e_shot windows_new && e2e_passes windows_new "$E2E_HUD"' e2e_click 400 200 1 ||
  fail "NEW GAME did not start a game"
e2e_until 3 'e2e_shot windows_loaded && [ "$(e2e_minimap_dot windows_loaded)" = "$lx $ly" ]' e2e_key F3 ||
  fail "the Linux save did not put the player where it was saved ($lx,$ly on Linux)"
wine_stop_game
native_world="$(world_of_save native "$E2E_WORK/linux.vsf")"
windows_world="$(world_of_save windows "$E2E_WORK/linux.vsf")"
[ -n "$native_world" ] && [ "$native_world" = "$windows_world" ] ||
  fail "the Linux save loads to world $native_world on Linux and $windows_world on Windows"
echo "a save from Linux: world $native_world on both, the player at $lx,$ly on the minimap"

# settings.ini beside vorlix.exe, as a player edited it: read at start (the value it cannot use
# named in log.txt), then written when the options screen closes with the master volume a step
# down, keeping the entry this version does not know.
wine_copy_program
printf '[sound]\r\nmaster = 50 ; half\r\n[display]\r\nvsync = sometimes\r\n[future]\r\ncolour = blue\r\n' \
  >"$E2E_GAME_DIR/settings.ini"
wine_start_game windowed
e2e_until 9 'e2e_shot settings_menu && e2e_passes settings_menu "$E2E_MENU_TITLE"' || fail "the menu's title is not drawn"
grep -qF '[display] vsync: "sometimes"' "$E2E_GAME_DIR/log.txt" ||
  fail "settings.ini's unusable vsync is not in log.txt: $(cat "$E2E_GAME_DIR/log.txt" 2>/dev/null)"
e2e_click 330 255 1  # OPTIONS
e2e_key Down  # from the page tabs to the master volume
e2e_key Left
e2e_key Escape
e2e_until 5 'grep -q "^master = 40\$" "$E2E_GAME_DIR/settings.ini"' ||
  fail "settings.ini does not hold the master volume a step down from 50: $(cat "$E2E_GAME_DIR/settings.ini")"
[ "$(grep -A1 -xF '[future]' "$E2E_GAME_DIR/settings.ini")" = "$(printf '[future]\ncolour = blue')" ] ||
  fail "settings.ini lost the entry it did not know: $(cat "$E2E_GAME_DIR/settings.ini")"
wine_stop_game
echo "settings.ini beside vorlix.exe: read and written"

# Without img\tex1.tga: exactly one log line naming it, ending in CR LF, and no window.
wine_copy_program
rm "$E2E_GAME_DIR/img/tex1.tga" "$E2E_GAME_DIR/auto.vsf" 2>/dev/null || true
e2e_run_watching_for_window timeout 120 env VORLIX_WINE_ONCE=1 "$E2E_WINE" ./vorlix.exe windowed
[ "$E2E_SAW_WINDOW" = 0 ] || fail "a window appeared although tex1.tga is missing"
[ "$(wc -l <"$E2E_GAME_DIR/log.txt")" = 1 ] || fail "expected one log line: $(cat "$E2E_GAME_DIR/log.txt")"
expected="> FATAL ERROR: File \"$(winepath -w "$E2E_GAME_DIR" | tr -d '\r')\\tex1.tga\" not found!"
grep -qF "$expected" "$E2E_GAME_DIR/log.txt" || fail "wrong log line: $(cat "$E2E_GAME_DIR/log.txt") (expected it to contain $expected)"
tail -c 2 "$E2E_GAME_DIR/log.txt" | od -An -c | grep -q '\\r  \\n' || fail "the log line does not end in CR LF"
echo "windows game: ok"
