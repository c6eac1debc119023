#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the unit tests, the golden
# replays and the end-to-end tests in a Release build with g++, the Debian package built from
# it (installed, played as an ordinary user and purged: needs root), the Windows build with its
# tests under Wine (scripts/build-windows.sh), the ARM64 build with its tests under qemu-user and
# its .deb checked by lintian (scripts/build-arm64.sh), the browser build with its tests under Node
# and its page in headless Chromium (scripts/build-web.sh), then the unit tests and the replays again
# under AddressSanitizer and UndefinedBehaviorSanitizer built with clang (so the replays prove both
# compilers and both ways of working the extended reals give the same game, and both compilers
# the same data files), the mixer and audio tests under
# ThreadSanitizer, then each fuzzer briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
# Compiler cache hits across checkouts in different folders.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
vorlix_install_packages "${VORLIX_BUILD_PACKAGES[@]}" "${VORLIX_TEST_PACKAGES[@]}"
jobs="$(nproc)"

echo "== Release build: unit and end-to-end tests"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== The Debian package: lintian, install, play as an ordinary user, purge"
if [ "$(id -u)" -eq 0 ]; then scripts/test_package.sh build; else sudo scripts/test_package.sh build; fi

echo "== Windows: vorlix.exe cross-built with MinGW-w64, its unit tests, replays and a game under Wine, the zip"
scripts/build-windows.sh --tests
ctest --test-dir build-windows --output-on-failure -j"$jobs"

echo "== ARM64: vorlix cross-built for aarch64, its unit tests and replays under qemu-user, the arm64 .deb"
scripts/build-arm64.sh --tests
ctest --test-dir build-arm64 --output-on-failure -LE e2e -j"$jobs"

echo "== Browser: the game built with Emscripten, its unit tests, replays and recordings under Node, the page in headless Chromium"
scripts/build-web.sh --tests
ctest --test-dir build-web --output-on-failure -j"$jobs"

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build with clang, the extended reals in integers: unit tests and replays"
# This build works the rules' extended reals with our integer version, as ARM64 and WebAssembly
# do, so the replays prove it gives the x87's game and the sanitizers watch its shifts.
CC=clang CXX=clang++ cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLIX_SANITIZE=ON -DVORLIX_BUILD_BENCH=OFF \
  -DVORLIX_SOFT_EXTENDED=ON -DVORLIX_REPLAY_DATA_DIR="$PWD/build-sanitize" >/dev/null
cmake --build build-sanitize -j"$jobs"
# Both compilers draw and synthesize the same data files, byte for byte.
for file in build/img/* build/snd/*; do cmp "$file" "build-sanitize/${file#build/}"; done
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -LE e2e -j"$jobs"

echo "== ThreadSanitizer build with clang: the mixer and audio tests (label audio)"
CC=clang CXX=clang++ cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLIX_TSAN=ON -DVORLIX_BUILD_BENCH=OFF >/dev/null
cmake --build build-tsan -j"$jobs" --target mixer_test mixer_threads_test audio_device_test
# clang 14's ThreadSanitizer cannot place its shadow memory when the kernel randomizes more than
# 28 bits of the address space (newer kernels' default): there the tests run with address
# randomization off.
tsan_run=()
if [ "$(cat /proc/sys/vm/mmap_rnd_bits 2>/dev/null || echo 28)" -gt 28 ]; then tsan_run=(setarch "$(uname -m)" -R); fi
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 "${tsan_run[@]}" \
  ctest --test-dir build-tsan --output-on-failure -L audio -j"$jobs"

if [ -x fuzz/run.sh ]; then
  echo "== Fuzzers, ${VORLIX_FUZZ_SECONDS:-30} s each"
  fuzz/run.sh "${VORLIX_FUZZ_SECONDS:-30}"
fi
