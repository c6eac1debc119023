#!/usr/bin/env bash
# Builds the Windows game on this Linux machine and packs it: installs what is missing, builds
# the native img/ and snd/ (one set of data files for both systems), cross-compiles SDL2,
# FreeType and libjpeg-turbo once (scripts/build-windows-deps.sh keeps them for the next run),
# then vorlix.exe with MinGW-w64, and makes the zip with CPack.
#
#   scripts/build-windows.sh           # build-windows/vorlix.exe, img\, snd\ and the zip
#   scripts/build-windows.sh --tests   # also the unit tests, replays and the Wine end-to-end
#                                      # test (run them with ctest --test-dir build-windows)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
tests=OFF
[ "${1:-}" = "--tests" ] && tests=ON
jobs="$(nproc)"

vorlix_install_packages "${VORLIX_BUILD_PACKAGES[@]}" "${VORLIX_WINDOWS_PACKAGES[@]}"
[ "$tests" = ON ] && vorlix_install_packages "${VORLIX_TEST_PACKAGES[@]}" "${VORLIX_WINE_PACKAGES[@]}"

echo "== Native build: the data files and the icon (and the programs the Windows tests compare with)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
native_targets=(vorlix_img vorlix_icon_files)
[ "$tests" = ON ] && native_targets+=(vorlix vorlix_replay)
cmake --build build -j"$jobs" --target "${native_targets[@]}"

echo "== SDL2, FreeType and libjpeg-turbo for Windows"
deps="$(scripts/build-windows-deps.sh | tail -n 1)"

echo "== vorlix.exe"
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DVORLIX_MINGW_DEPS="$deps" -DVORLIX_NATIVE_DATA_DIR="$PWD/build" \
  -DVORLIX_REPLAY_DATA_DIR="$PWD/build" -DVORLIX_BUILD_TESTS="$tests" -DVORLIX_BUILD_BENCH=OFF >/dev/null
cmake --build build-windows -j"$jobs"
(cd build-windows && cpack -G ZIP >/dev/null)
echo "Windows game: $PWD/build-windows/vorlix.exe (with img\\ and snd\\ beside it)"
echo "Windows zip:  $(ls "$PWD"/build-windows/vorlix-*-windows-x64.zip)"
