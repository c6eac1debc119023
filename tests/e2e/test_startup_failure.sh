#!/usr/bin/env bash
# A missing "img\tex1.tga" gives exactly one log line naming it, the same line on stderr, no
# window and exit status 1.
source "$(dirname "$0")/lib.sh" "$1"
e2e_copy_program
e2e_start_xvfb
rm "$E2E_GAME_DIR/img/tex1.tga"
printf 'an earlier line\r\n' >"$E2E_GAME_DIR/log.txt"

e2e_run_watching_for_window ./vorlix windowed
[ "$E2E_SAW_WINDOW" = 0 ] || fail "a window appeared although tex1.tga is missing"
[ "$(wc -l <"$E2E_GAME_DIR/log.txt")" = 2 ] || fail "expected the earlier line plus one: $(cat "$E2E_GAME_DIR/log.txt")"
head -n 1 "$E2E_GAME_DIR/log.txt" | grep -q "an earlier line" || fail "the earlier log line was lost"
tail -n 1 "$E2E_GAME_DIR/log.txt" | grep -qF "> FATAL ERROR: File \"$E2E_GAME_DIR/tex1.tga\" not found!" ||
  fail "wrong log line: $(tail -n 1 "$E2E_GAME_DIR/log.txt")"
tail -c 2 "$E2E_GAME_DIR/log.txt" | od -An -c | grep -q '\\r  \\n' || fail "the log line does not end in CR LF"
grep -qF "> FATAL ERROR: File \"$E2E_GAME_DIR/tex1.tga\" not found!" "$E2E_WORK/game.err" ||
  fail "the failure is not on stderr: $(cat "$E2E_WORK/game.err")"
[ "$E2E_EXIT_STATUS" = 1 ] || fail "a failed start-up ended with status $E2E_EXIT_STATUS"
echo "startup failure: ok"
