#!/usr/bin/env bash
# Runs benchmarks of this checkout and of an earlier commit in turn on the same machine, and
# prints each one's median CPU time for both and their ratio: how a change measures against the
# code it replaces, in one run. The earlier commit is built once, in the user's cache folder.
# With --soft in place of a commit, this checkout's benchmarks with the extended reals worked by
# the hardware (build/) run against the same benchmarks with our integer version of them
# (build-soft/, VORLIX_SOFT_EXTENDED), as ARM64 and WebAssembly work them.
# Usage: scripts/bench-against.sh COMMIT|--soft [FILTER] [ROUNDS]
#   FILTER  a benchmark filter (default: the ticks without sound, BM_Tick.*/0)
#   ROUNDS  runs of each binary, alternating (default 7)
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 1 ] || { sed -n 's/^# \{0,1\}//; 2,9p' "$0" >&2; exit 2; }
filter=${2:-BM_Tick.*/0}
rounds=${3:-7}
jobs=$(nproc)
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

if [ "$1" = --soft ]; then
  cmake -S . -B build-soft -DCMAKE_BUILD_TYPE=Release -DVORLIX_SOFT_EXTENDED=ON >/dev/null
  cmake --build build-soft -j"$jobs" --target vorlix_bench >/dev/null
  base_bench=build/vorlix_bench
  this_bench=build-soft/vorlix_bench
  base_name="the hardware's extended reals (build/)"
  this_name="the integer version (build-soft/)"
else
  base=$(git rev-parse --short=12 "$1^{commit}")
  cache="${XDG_CACHE_HOME:-$HOME/.cache}/vorlix/bench-$base"
  if [ ! -x "$cache/build/vorlix_bench" ]; then
    echo "Building the benchmarks of $base in $cache" >&2
    rm -rf "$cache"
    mkdir -p "$cache/src"
    git archive "$base" | tar -x -C "$cache/src"
    (export CCACHE_BASEDIR="$cache/src"
     cmake -S "$cache/src" -B "$cache/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
     cmake --build "$cache/build" -j"$jobs" --target vorlix_bench >/dev/null)
  fi
  base_bench="$cache/build/vorlix_bench"
  this_bench=build/vorlix_bench
  base_name=$base
  this_name="$(git rev-parse --short=12 HEAD)$(git diff --quiet HEAD || echo ' with changes')"
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$jobs" --target vorlix_bench >/dev/null

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
for ((round = 1; round <= rounds; ++round)); do
  for side in base this; do
    bench=$this_bench
    [ "$side" = base ] && bench=$base_bench
    "$bench" --benchmark_filter="$filter" --benchmark_format=json >"$results/$side.$round.json" 2>/dev/null
  done
done

echo "median CPU time over $rounds runs of each, alternating; before: $base_name, now: $this_name"
python3 - "$results" <<'EOF'
import glob, json, os, statistics, sys
scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
times = {}
for path in sorted(glob.glob(os.path.join(sys.argv[1], "*.json"))):
    side = os.path.basename(path).split(".")[0]
    for b in json.load(open(path))["benchmarks"]:
        if b.get("run_type", "iteration") == "iteration" and not b.get("error_occurred"):
            times.setdefault(b["name"], {}).setdefault(side, []).append(b["cpu_time"] * scale[b["time_unit"]])
print(f"{'benchmark':40} {'before (us)':>12} {'now (us)':>12} {'now/before':>11}")
for name, sides in times.items():
    if "base" in sides and "this" in sides:
        before, now = statistics.median(sides["base"]), statistics.median(sides["this"])
        print(f"{name:40} {before:12.2f} {now:12.2f} {now / before:11.3f}")
EOF
