#!/usr/bin/env bash
# The game installs like any other Debian game. Run as root after a Release build (and its
# tests, whose play test leaves the screenshot the package ships):
#   scripts/test_package.sh [build dir, default build]
# Builds the .deb with CPack, has lintian check it, installs it with apt, plays it as an
# ordinary user from the launcher on the PATH (menu, a new game, a quick save into the user's
# own folder, a walk, a quick load, QUIT), then purges it and checks that none of its files is
# left behind.
set -euo pipefail
cd "$(dirname "$0")/.."
start_seconds=$SECONDS
[ "$(id -u)" -eq 0 ] || { echo "test_package.sh installs a package: run it as root" >&2; exit 1; }
build="$(cd "${1:-build}" && pwd)"
user=vorlixtester

# The helpers of the end-to-end tests (the window, input, screenshots, pixel checks, waits,
# clean-up by pid); the X server and the game are started here, as the player.
source tests/e2e/lib.sh "$build"
chmod 755 "$E2E_WORK"
PACKAGE_INSTALLED=""
package_cleanup() {
  # VORLIX_E2E_KEEP=<folder> keeps the screenshots, as for the end-to-end tests.
  [ -n "${VORLIX_E2E_KEEP:-}" ] && cp "$E2E_WORK"/*.png "$E2E_WORK"/*.out "$VORLIX_E2E_KEEP/" 2>/dev/null || true
  e2e_cleanup
  if [ -n "$PACKAGE_INSTALLED" ]; then
    timeout 120 apt-get remove --purge -y -qq vorlix >/dev/null 2>&1 || true
  fi
}
trap package_cleanup EXIT
step() { echo "== $* ($((SECONDS - start_seconds)) s)"; }

# Starts a command as the player with a clean environment; "$1" is where its pid goes. The pid
# is the command's own (the shell execs it), so cleaning up never needs a name.
as_player() {
  local pidfile="$1"
  shift
  runuser -u "$user" -- env -i HOME="$player_home" USER="$user" LOGNAME="$user" \
    PATH=/usr/local/bin:/usr/bin:/bin:/usr/games SDL_AUDIODRIVER=dummy ${DISPLAY:+DISPLAY="$DISPLAY"} \
    sh -c 'cd "$HOME" && echo $$ > "$0" && exec "$@"' "$pidfile" "$@"
}
read_pid() {
  local file="$1"
  e2e_until 5 '[ -s "$file" ]' || fail "no pid in $file"
  cat "$file"
}

step "Package"
rm -f "$build"/vorlix_*.deb
(cd "$build" && timeout 300 cpack -G DEB >"$E2E_WORK/cpack.log" 2>&1) || fail "cpack: $(tail -n 20 "$E2E_WORK/cpack.log")"
debs=("$build"/vorlix_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single vorlix .deb"
deb="${debs[0]}"
dpkg-deb --field "$deb" Package Version Architecture Section Priority Depends
# Nothing may land in /usr/local, and modes are the usual ones: programs and folders 0755,
# everything else 0644.
dpkg-deb --contents "$deb" | awk '
  $6 ~ /^\.\/usr\/local/ { print "in /usr/local: " $6; bad = 1 }
  $1 ~ /^d/ && $1 != "drwxr-xr-x" { print "folder mode " $1 " " $6; bad = 1 }
  $1 ~ /^-/ && $1 != "-rw-r--r--" && $6 != "./usr/games/vorlix" && $6 != "./usr/lib/games/vorlix/vorlix" {
    print "file mode " $1 " " $6; bad = 1 }
  END { exit bad }' || fail "the package's layout or modes are wrong"

step "lintian"
timeout 300 lintian --fail-on error "$deb" >"$E2E_WORK/lintian.log" 2>&1 || lintian_status=$?
grep -v '^running with root privileges' "$E2E_WORK/lintian.log" || true
[ "${lintian_status:-0}" -eq 0 ] || fail "lintian found errors (status $lintian_status)"

step "Install"
DEBIAN_FRONTEND=noninteractive timeout 300 apt-get install -y -qq "$deb" >"$E2E_WORK/apt.log" 2>&1 ||
  fail "apt-get install: $(tail -n 20 "$E2E_WORK/apt.log")"
PACKAGE_INSTALLED=1
dpkg -L vorlix >"$E2E_WORK/files"
for path in /usr/games/vorlix /usr/lib/games/vorlix/vorlix /usr/lib/games/vorlix/img/tex0.tga \
  /usr/lib/games/vorlix/snd/shot.wav /usr/share/applications/vorlix.desktop \
  /usr/share/icons/hicolor/16x16/apps/vorlix.png /usr/share/icons/hicolor/256x256/apps/vorlix.png \
  /usr/share/man/man6/vorlix.6.gz /usr/share/doc/vorlix/copyright /usr/share/doc/vorlix/changelog.Debian.gz; do
  grep -qx "$path" "$E2E_WORK/files" || fail "the package does not install $path"
done
timeout 30 desktop-file-validate /usr/share/applications/vorlix.desktop || fail "the desktop entry does not validate"
timeout 60 appstreamcli validate --no-net /usr/share/metainfo/*vorlix*.metainfo.xml || fail "the AppStream data does not validate"

step "Play as $user"
id "$user" >/dev/null 2>&1 || useradd -m "$user"
player_home="$(getent passwd "$user" | cut -d: -f6)"
player_dir="$player_home/.local/share/vorlix"
rm -rf "$player_dir"
# The player's processes write their pids here.
pids="$E2E_WORK/pids"
mkdir "$pids"
chown "$user" "$pids"
[ "$(as_player /dev/null sh -c 'command -v vorlix')" = /usr/games/vorlix ] || fail "vorlix on the player's PATH is not /usr/games/vorlix"

as_player "$pids/xvfb" Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN}x24" -nolisten tcp \
  3>"$E2E_WORK/display" >"$E2E_WORK/xvfb.log" 2>&1 &
E2E_XVFB_PID="$(read_pid "$pids/xvfb")"
e2e_wait_display

as_player "$pids/game" vorlix windowed >"$E2E_WORK/game.out" 2>&1 &
game_runner=$!
E2E_GAME_PID="$(read_pid "$pids/game")"
e2e_wait_window
[ "$(ps -o user= -p "$E2E_GAME_PID")" = "$user" ] || fail "the game does not run as $user"
[ "$(readlink "/proc/$E2E_GAME_PID/exe")" = /usr/lib/games/vorlix/vorlix ] ||
  fail "the launcher did not start /usr/lib/games/vorlix/vorlix"

e2e_move 100 500
e2e_shot menu
e2e_check menu "no menu title" "$E2E_MENU_TITLE"
e2e_check menu "no red NEW GAME entry" "$E2E_NEW_GAME_RED"

e2e_click 400 200 1
# Earth over most of the screen away from the HUD (a tree or a patch may cover some of it).
e2e_wait_check game "NEW GAME shows no map" "count(200, 0, 800, 400, lambda r, g, b: r > 60 and g > 50) > 100000"
e2e_key F2
e2e_wait_file "$player_dir/auto.vsf" "F2 wrote no $player_dir/auto.vsf"
[ "$(stat -c %U "$player_dir/auto.vsf")" = "$user" ] || fail "auto.vsf does not belong to $user"
# F3 reads the user's folder: a calm world written there (the player at 400, 400 on a 2304 map,
# the only enemy far away; a fresh map may put enemies close enough to kill him mid-test) is
# what F3 loads, with the player's minimap dot at 3 + 400 * 192 / 2304 = 36 across, 438 down.
e2e_write_calm_save "$player_dir/auto.vsf"
chown "$user" "$player_dir/auto.vsf"
e2e_quick_load_written calm
read -r x0 y0 <<<"$(e2e_minimap_dot calm)"

# Save there, walk away, and load: the player is back where he was saved.
rm "$player_dir/auto.vsf"
e2e_key F2
e2e_wait_file "$player_dir/auto.vsf" "the second F2 wrote no auto.vsf"
e2e_click 700 300 1
e2e_wait_walked_right walked "$x0"
read -r x1 y1 <<<"$(e2e_minimap_dot walked)"
e2e_key F3
e2e_until 5 'e2e_shot loaded && e2e_dot_near loaded "$x0" "$y0"' ||
  fail "F3 did not bring the player back to $x0,$y0 (dot at $(e2e_minimap_dot loaded), walked to $x1,$y1)"

e2e_key Escape
e2e_wait_check menu_again "Escape did not return to the menu" "$E2E_MENU_TITLE"
e2e_click 400 310 1
# The game is the player's, not this shell's child: its status comes from the runner.
e2e_until 10 '! kill -0 "$E2E_GAME_PID" 2>/dev/null' || fail "QUIT did not end the game within 10 s"
E2E_GAME_PID=""
status=0
wait "$game_runner" || status=$?
[ "$status" -eq 0 ] || fail "the game ended with status $status: $(cat "$E2E_WORK/game.out")"
[ ! -s "$player_dir/log.txt" ] || fail "a clean run wrote to log.txt: $(cat "$player_dir/log.txt")"
kill "$E2E_XVFB_PID" 2>/dev/null || true
E2E_XVFB_PID=""

step "Purge"
while IFS= read -r path; do
  if [ -d "$path" ] && [ ! -L "$path" ]; then echo "d $path"; else echo "f $path"; fi
done <"$E2E_WORK/files" >"$E2E_WORK/typed"
DEBIAN_FRONTEND=noninteractive timeout 300 apt-get remove --purge -y -qq vorlix >"$E2E_WORK/apt.log" 2>&1 ||
  fail "apt-get remove: $(tail -n 20 "$E2E_WORK/apt.log")"
PACKAGE_INSTALLED=""
state="$(dpkg-query -W -f='${db:Status-Abbrev}' vorlix 2>/dev/null || true)"
[ -z "$state" ] || [[ "$state" == [up]n* ]] || fail "vorlix is still known to dpkg ($state)"
left=()
while read -r kind path; do
  [ -e "$path" ] || [ -L "$path" ] || continue
  # A folder may stay when another package owns it or still has something in it.
  if [ "$kind" = d ] && { dpkg-query -S "$path" >/dev/null 2>&1 || [ -n "$(ls -A "$path")" ]; }; then continue; fi
  left+=("$path")
done <"$E2E_WORK/typed"
[ ${#left[@]} -eq 0 ] || fail "left behind by the purge: ${left[*]}"
[ ! -e /usr/lib/games/vorlix ] || fail "/usr/lib/games/vorlix is still there"
[ ! -e /usr/share/vorlix ] || fail "/usr/share/vorlix is still there"

step "package: ok"
