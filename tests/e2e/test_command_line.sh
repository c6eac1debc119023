#!/usr/bin/env bash
# The command line as a user meets it. --help and --version answer on stdout and end with 0; an
# option it does not know is named on stderr with the usage after it and ends with 2; none of
# them opens a window or the audio device or writes log.txt. With no display the game says
# why on stderr as well as in log.txt and ends with 1.
source "$(dirname "$0")/lib.sh" "$1"
e2e_copy_program
e2e_start_xvfb
# Sound would go to this file: it must not appear for a command line that plays no game.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_WORK/mix.raw"

out() { cat "$E2E_WORK/game.out"; }
err() { cat "$E2E_WORK/game.err"; }

# answers STATUS ARGS...: the program answers ARGS without starting a game, ending with STATUS.
answers() {
  local status="$1"
  shift
  e2e_run_watching_for_window ./vorlix "$@"
  [ "$E2E_EXIT_STATUS" = "$status" ] || fail "'$*' ended with status $E2E_EXIT_STATUS, not $status: $(err)"
  [ "$E2E_SAW_WINDOW" = 0 ] || fail "'$*' opened a window"
  [ ! -e "$E2E_GAME_DIR/log.txt" ] || fail "'$*' wrote log.txt: $(cat "$E2E_GAME_DIR/log.txt")"
  [ ! -e "$SDL_DISKAUDIOFILE" ] || fail "'$*' opened the audio device"
}

for help in --help -h "windowed --help"; do
  # shellcheck disable=SC2086 # the words of a case are separate arguments
  answers 0 $help
  out | head -n 1 | grep -q '^Usage: vorlix' || fail "'$help' printed no usage: $(out)"
  for option in windowed novsync nosound --help --version; do
    out | grep -Eq "^ .*$option  " || fail "the usage of '$help' lists no $option: $(out)"
  done
  [ ! -s "$E2E_WORK/game.err" ] || fail "'$help' wrote to stderr: $(err)"
done

# The version the project declares, which the packages carry too.
version="$(sed -n 's/^project(Vorlix VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")"
[ -n "$version" ] || fail "no project version in CMakeLists.txt"
answers 0 --version
[ "$(out)" = "vorlix $version" ] || fail "--version printed '$(out)', not 'vorlix $version'"
[ ! -s "$E2E_WORK/game.err" ] || fail "--version wrote to stderr: $(err)"

for unknown in --foo junk -x; do
  answers 2 windowed "$unknown" nosound
  err | head -n 1 | grep -qxF "vorlix: unknown option '$unknown'" || fail "'$unknown' is not named on stderr: $(err)"
  err | sed -n 2p | grep -q '^Usage: vorlix' || fail "no usage after the complaint about '$unknown': $(err)"
  [ ! -s "$E2E_WORK/game.out" ] || fail "'$unknown' wrote to stdout: $(out)"
done

# No display, as when started from a terminal without X: SDL's own choice of driver, and X11
# asked for by name.
for how in "env -u DISPLAY -u WAYLAND_DISPLAY" "env DISPLAY= SDL_VIDEODRIVER=x11"; do
  rm -f "$E2E_GAME_DIR/log.txt"
  # shellcheck disable=SC2086 # the words of a case are separate arguments
  e2e_run_watching_for_window $how ./vorlix windowed
  [ "$E2E_EXIT_STATUS" = 1 ] || fail "no display ($how) ended with status $E2E_EXIT_STATUS: $(err)"
  [ "$E2E_SAW_WINDOW" = 0 ] || fail "a window appeared without a display"
  grep -q "> Error initializing PowerDraw!" "$E2E_GAME_DIR/log.txt" || fail "log.txt does not say so: $(cat "$E2E_GAME_DIR/log.txt")"
  grep -q "> Error initializing PowerDraw!" "$E2E_WORK/game.err" || fail "stderr has not the log's line: $(err)"
  grep -q "^vorlix: no display" "$E2E_WORK/game.err" || fail "stderr does not say why ($how): $(err)"
done
echo "command line: ok"
