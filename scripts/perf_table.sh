#!/usr/bin/env bash
# Runs the benchmarks and measures a running game, then prints one table against the goals:
# start-up time, tick time on the largest and the extreme maps, frames per second of a busy
# frame offscreen (software) and in a window under Xvfb, the running game's peak memory with
# the software renderer, and its processor use while vsync paces it, out of focus and minimised.
# Usage: scripts/perf_table.sh [build dir]   (needs a Release build with benchmarks)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
[ -x "$build/vorlix_bench" ] || { echo "build $build first (cmake --build $build)"; exit 1; }
work="$(mktemp -d /tmp/vorlix-perf.XXXXXX)"
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

for n in $(seq 150 190); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$n"
  for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  xdpyinfo >/dev/null 2>&1 && break
done

"$build/vorlix_bench" --benchmark_format=json \
  --benchmark_filter='BM_StartupToFirstFrame|BM_TickLargestMap|BM_TickExtreme|BM_RenderTypicalFrame|BM_RenderOwnWork|BM_MixOneSecond32Voices|BM_PlayLatency' \
  >"$work/bench.json" 2>"$work/bench.err"

# A real game: start it, click NEW GAME, let it run, then read its peak memory and the
# processor time it used over five seconds.
run_game() {
  local renderer="$1"
  shift
  mkdir -p "$work/game"
  cp "$build/vorlix" "$work/game/" && cp -r "$build/img" "$build/snd" "$work/game/"
  (cd "$work/game" && SDL_RENDER_DRIVER="$renderer" exec ./vorlix "$@") >/dev/null 2>&1 &
  game_pid=$!
  local wid=""
  for _ in $(seq 1 100); do
    wid="$(xdotool search --name '^Vorlix$' 2>/dev/null | head -n 1 || true)"
    [ -n "$wid" ] && break
    sleep 0.1
  done
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  xdotool mousemove --window "$wid" 400 200 click 1
  sleep 2
  local hwm focused unfocused minimised
  focused=$(cpu_percent)
  hwm=$(awk '/VmHWM/ {print $2}' "/proc/$game_pid/status")
  # The focus handed to the desktop (the root window: Xvfb runs no window manager), then the
  # window taken off the screen as X does with a minimised one.
  xdotool windowfocus "$(xwininfo -root | awk '/Window id/ {print $4}')" 2>/dev/null || true
  sleep 0.5
  unfocused=$(cpu_percent)
  xdotool windowunmap "$wid" 2>/dev/null || true
  sleep 0.5
  minimised=$(cpu_percent)
  kill "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  game_pid=""
  rm -rf "$work/game"
  echo "$hwm $focused $unfocused $minimised"
}
# The processor time the game used over five seconds, in percent of one core.
cpu_percent() {
  local t0 t1
  t0=$(awk '{print $14 + $15}' "/proc/$game_pid/stat")
  sleep 5
  t1=$(awk '{print $14 + $15}' "/proc/$game_pid/stat")
  echo $(( (t1 - t0) * 100 / $(getconf CLK_TCK) / 5 ))
}
read -r soft_kb _ <<<"$(run_game software windowed novsync)"  # SDL draws into the window surface
read -r _ vsync_cpu unfocused_cpu minimised_cpu <<<"$(run_game opengl windowed)"

python3 - "$work/bench.json" "$soft_kb" "$vsync_cpu" "$unfocused_cpu" "$minimised_cpu" <<'PY'
import json, sys
data = json.load(open(sys.argv[1]))
soft_kb, vsync_cpu, unfocused_cpu, minimised_cpu = (int(a) for a in sys.argv[2:6])
def value(name, field):
    runs = [b for b in data["benchmarks"]
            if b["name"] == name or b["name"].startswith(name + "/iterations")]
    runs = [b for b in runs if not b.get("error_occurred")]
    return runs[0].get(field) if runs else None
rows = []
def row(what, measured, unit, goal, ok):
    rows.append((what, "n/a" if measured is None else f"{measured:.1f} {unit}", goal,
                 "-" if measured is None else ("yes" if ok(measured) else "NO")))
row("start-up to first frame", value("BM_StartupToFirstFrame", "real_time"), "ms", "< 300 ms", lambda v: v < 300)
row("tick, largest generated map", value("BM_TickLargestMap/0", "cpu_time"), "us", "< 50 us", lambda v: v < 50)
row("  the same with sound on", value("BM_TickLargestMap/1", "cpu_time"), "us", "< 50 us", lambda v: v < 50)
row("tick, extreme world", value("BM_TickExtreme/0", "cpu_time"), "us", "< 400 us", lambda v: v < 400)
row("  the same with sound on", value("BM_TickExtreme/1", "cpu_time"), "us", "< 400 us", lambda v: v < 400)
row("busy frame, offscreen software", value("BM_RenderTypicalFrame/0/0/real_time", "fps"), "fps", ">= 110 fps", lambda v: v >= 110)
row("  the same with sound on", value("BM_RenderTypicalFrame/0/1/real_time", "fps"), "fps", ">= 110 fps", lambda v: v >= 110)
row("busy frame, window under Xvfb", value("BM_RenderTypicalFrame/1/0/real_time", "fps"), "fps", ">= 150 fps", lambda v: v >= 150)
row("  the same with sound on", value("BM_RenderTypicalFrame/1/1/real_time", "fps"), "fps", ">= 150 fps", lambda v: v >= 150)
own = value("BM_RenderOwnWork", "cpu_time")
frame = value("BM_RenderTypicalFrame/0/0/real_time", "real_time")
share = None if own is None or not frame else own / 1000.0 / frame * 100
row("game's own share of a frame", share, "%", "< 10 %", lambda v: v < 10)
row("mixing 32 voices, share of one core", value("BM_MixOneSecond32Voices", "core_percent"), "%", "< 1 %", lambda v: v < 1)
row("sound latency, event to device buffer (max)", value("BM_PlayLatency", "max_ms"), "ms", "<= 25 ms", lambda v: v <= 25)
row("peak memory, software renderer", soft_kb / 1024.0, "MB", "< 64 MB", lambda v: v < 64)
row("processor use with vsync on", vsync_cpu, "%", "low", lambda v: v < 50)
row("  out of focus", unfocused_cpu, "%", "< 5 %", lambda v: v < 5)
row("  minimised", minimised_cpu, "%", "< 5 %", lambda v: v < 5)
w = [max(len(str(r[i])) for r in rows + [("what", "measured", "goal", "met")]) for i in range(4)]
print(" | ".join(h.ljust(w[i]) for i, h in enumerate(("what", "measured", "goal", "met"))))
print("-+-".join("-" * x for x in w))
for r in rows:
    print(" | ".join(str(c).ljust(w[i]) for i, c in enumerate(r)))
PY
