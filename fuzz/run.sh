#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer + UndefinedBehaviorSanitizer) and
# runs each for the given number of seconds, seeded from the sample files and the game's own
# data. Crashes land in fuzz/artifacts/. Usage: fuzz/run.sh [seconds-per-target] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
shift || true
build=build-fuzz
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(decompress_stream_fuzzer load_game_fuzzer glyph_font_fuzzer
  bmp_reader_fuzzer tga_reader_fuzzer jpeg_reader_fuzzer wav_reader_fuzzer settings_reader_fuzzer
  recording_reader_fuzzer)
# VORLIX_FUZZ_NO_BUILD=1 runs what is built (several runs side by side share one build).
if [ -z "${VORLIX_FUZZ_NO_BUILD:-}" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLIX_FUZZ=ON \
    -DVORLIX_BUILD_TESTS=OFF -DVORLIX_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build" --target "${targets[@]}" -j"$(nproc)" >/dev/null
fi
# Seeds from the game's own data files, drawn by the regular build.
img=build/img
[ -d "$img" ] || { cmake -S . -B build >/dev/null && cmake --build build --target vorlix_img -j"$(nproc)" >/dev/null; }
testdata=../shared/testdata

seed() {
  local dir="fuzz/corpus/$1"
  shift
  mkdir -p "$dir"
  for f in "$@"; do [ -f "$f" ] && cp -n "$f" "$dir/" 2>/dev/null || true; done
}
seed decompress_stream_fuzzer "$testdata"/saves/*.sav "$img/tahoma.gft"
seed load_game_fuzzer "$testdata"/saves/*.sav
seed glyph_font_fuzzer "$img/tahoma.gft"
seed bmp_reader_fuzzer "$testdata"/bmp/*/*.bmp
seed tga_reader_fuzzer "$testdata"/tga/*/*.tga "$img"/*.tga
seed jpeg_reader_fuzzer "$testdata"/jpeg/*/*.jpg "$img"/*.jpg
seed wav_reader_fuzzer build/snd/*.wav
seed settings_reader_fuzzer
seed recording_reader_fuzzer
# Without the generated sounds, one minimal mono file to start from.
ls fuzz/corpus/wav_reader_fuzzer/* >/dev/null 2>&1 ||
  printf 'RIFF(\0\0\0WAVEfmt \20\0\0\0\1\0\1\0\200\273\0\0\0w\1\0\2\0\20\0data\4\0\0\0\1\0\377\377' \
    >fuzz/corpus/wav_reader_fuzzer/minimal.wav

mkdir -p fuzz/artifacts
status=0
for t in "${targets[@]}"; do
  log="fuzz/artifacts/$t.log"
  # The kept inputs seed every run too; new finds go to fuzz/corpus/ only.
  if "$build/$t" "fuzz/corpus/$t" "fuzz/regressions/$t" -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=512 \
      -artifact_prefix="fuzz/artifacts/$t-" -print_final_stats=1 >"$log" 2>&1; then
    execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*' || echo "?")
    echo "fuzz $t: ok, $execs executions, coverage $cov"
  else
    echo "fuzz $t: FAILED (see $log)"
    tail -n 30 "$log"
    status=1
  fi
done
exit $status
