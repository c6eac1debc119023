#!/usr/bin/env bash
# Runs benchmarks of this checkout and of an earlier commit in turn on the same machine, and
# prints each one's median CPU time for both and their ratio: how a change measures against the
# code it replaces, in one run. The earlier commit is built once, in the user's cache folder.
# Usage: scripts/bench-against.sh COMMIT [FILTER] [ROUNDS]
#   FILTER  a benchmark filter (default: the ticks without sound, BM_Tick.*/0)
#   ROUNDS  runs of each binary, alternating (default 7)
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 1 ] || { sed -n 's/^# \{0,1\}//; 2,6p' "$0" >&2; exit 2; }
base=$(git rev-parse --short=12 "$1^{commit}")
filter=${2:-BM_Tick.*/0}
rounds=${3:-7}
jobs=$(nproc)
cache="${XDG_CACHE_HOME:-$HOME/.cache}/vorlix/bench-$base"

if [ ! -x "$cache/build/vorlix_bench" ]; then
  echo "Building the benchmarks of $base in $cache" >&2
  rm -rf "$cache"
  mkdir -p "$cache/src"
  git archive "$base" | tar -x -C "$cache/src"
  (export CCACHE_BASEDIR="$cache/src" CCACHE_NOHASHDIR=1
   cmake -S "$cache/src" -B "$cache/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
   cmake --build "$cache/build" -j"$jobs" --target vorlix_bench >/dev/null)
fi
(export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
 cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
 cmake --build build -j"$jobs" --target vorlix_bench >/dev/null)

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
for ((round = 1; round <= rounds; ++round)); do
  for side in base this; do
    bench=build/vorlix_bench
    [ "$side" = base ] && bench="$cache/build/vorlix_bench"
    "$bench" --benchmark_filter="$filter" --benchmark_format=json >"$results/$side.$round.json" 2>/dev/null
  done
done

echo "median CPU time over $rounds runs of each, alternating; $base against $(git rev-parse --short=12 HEAD)$(git diff --quiet HEAD || echo ' with changes')"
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
