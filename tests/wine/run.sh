#!/usr/bin/env bash
# Runs a Windows test program under Wine: ctest's emulator for the Windows build.
# One Wine prefix serves every run on the machine (made on first use, outside the clone) and
# one Wine server is kept running between the programs, which saves each of them the three
# seconds Wine takes to start one.
set -euo pipefail
export WINEPREFIX="${VORLIX_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/vorlix/wine}"
export WINEDEBUG=-all
# Wine's own dialogs (the Mono and Gecko installers, menu entries) are not wanted in tests.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Raised when the preparation below changes, so that older prefixes are prepared again.
prepared="$WINEPREFIX/.vorlix-prepared-1"
if [ ! -f "$prepared" ]; then
  mkdir -p "$WINEPREFIX"
  # Tests started side by side prepare the prefix once.
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if [ ! -f "$prepared" ]; then
    timeout 300 wineboot -i >/dev/null 2>&1 || { echo "run.sh: could not make the Wine prefix $WINEPREFIX" >&2; exit 1; }
    # Every Windows has Courier New; Wine has none of its own, and its metric twin from
    # fonts-liberation stands in, as it would on a Windows machine with that font.
    timeout 120 wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "Courier New" /d "Liberation Mono" /f >/dev/null 2>&1
    timeout 120 wineserver -k || true
    touch "$prepared"
  fi
  flock -u 9
  exec 9>&-
fi
# The server and Wine's own services start with the first program and outlive it; started
# from here with nothing of the caller's open, they cannot keep ctest waiting for the end of
# a test's output. The server then stays until it is told to stop.
if ! pgrep -u "$(id -u)" -x 'wineserver(64)?' >/dev/null 2>&1; then
  exec 8>"$WINEPREFIX.lock"
  flock 8
  if ! pgrep -u "$(id -u)" -x 'wineserver(64)?' >/dev/null 2>&1; then
    (wineserver -p && timeout 120 wine wineboot.exe) </dev/null >/dev/null 2>&1 || true
  fi
  flock -u 8
  exec 8>&-
fi
# A program that fails without a word never started: Wine itself could not run it (seen once
# in CI, a test failing in 0.01 s with no output, as its server was coming up). Run it once
# more; a test that fails again fails with what it said. A game that an end-to-end test starts
# is not run again here (VORLIX_WINE_ONCE=1): it writes nothing on its output, the test ends it
# by stopping the Wine server, and a second run would only hold the test up until its timeout;
# the test's own helpers start it once more when it dies without a window.
if [ "${VORLIX_WINE_ONCE:-0}" = 1 ]; then
  exec wine "$@"
fi
output="$(mktemp)"
trap 'rm -f "$output"' EXIT
status=0
wine "$@" >"$output" 2>&1 || status=$?
if [ "$status" -ne 0 ] && [ ! -s "$output" ]; then
  echo "run.sh: Wine ended $1 with status $status before it printed anything; running it again" >&2
  sleep 1
  status=0
  wine "$@" >"$output" 2>&1 || status=$?
fi
cat "$output"
exit "$status"
