#!/usr/bin/env bash
# The tick in WebAssembly under Node against the native tick: `--verify` plays a kept recording
# as fast as it can in both builds, in turn, and each one's start-up (`--version`) is taken off
# its time. Prints the median of each and the ratio.
# Usage: scripts/bench-web.sh [RECORDING] [ROUNDS]
#   RECORDING  default tests/recordings/long_largest_map.vxr (5 min 33 s on the largest map)
#   ROUNDS     runs of each, alternating (default 9)
# Needs build/vorlix (native, Release) and build-web/vorlix_node.js (scripts/build-web.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
recording="${1:-tests/recordings/long_largest_map.vxr}"
rounds="${2:-9}"
[ -x build/vorlix ] && [ -f build-web/vorlix_node.js ] || { sed -n 's/^# \{0,1\}//; 2,8p' "$0" >&2; exit 2; }
python3 - "$recording" "$rounds" <<'EOF'
import statistics, subprocess, sys, time
recording, rounds = sys.argv[1], int(sys.argv[2])
runs = {
    "native": ["build/vorlix"],
    "wasm": ["node", "--no-experimental-fetch", "build-web/vorlix_node.js"],
}
def timed(command):
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start
times = {name: {"verify": [], "start": []} for name in runs}
for _ in range(rounds):
    for name, command in runs.items():
        times[name]["verify"].append(timed(command + ["--verify", recording]))
        times[name]["start"].append(timed(command + ["--version"]))
play = {}
for name in runs:
    verify, start = statistics.median(times[name]["verify"]), statistics.median(times[name]["start"])
    play[name] = verify - start
    print(f"{name:7} --verify {verify * 1000:8.1f} ms, start-up {start * 1000:7.1f} ms, play {play[name] * 1000:8.1f} ms")
print(f"wasm / native: {play['wasm'] / play['native']:.2f}")
EOF
