#!/usr/bin/env bash
# Builds Vorlix for the browser (WebAssembly) with Debian's Emscripten: installs what is missing,
# builds SDL2, FreeType, libjpeg-turbo and zlib from Debian's source packages once (cached outside
# the clone, scripts/build-web-deps.sh), makes the native img/ and snd/ (one set of data files for
# every system), then compiles the game for the page.
#
#   scripts/build-web.sh           # build-web/: index.html, page.js, vorlix.js, vorlix.wasm,
#                                  # vorlix.data (img/, snd/ and the game's fonts)
#   scripts/build-web.sh --tests   # also the unit tests, the replay tool and the golden replays,
#                                  # which ctest runs under Node (ctest --test-dir build-web)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
tests=OFF
[ "${1:-}" = "--tests" ] && tests=ON
jobs="$(nproc)"
step_start=$SECONDS
step() { echo "== $* ($((SECONDS - step_start)) s so far)"; }

step "Packages and the libraries for the browser"
vorlix_install_packages "${VORLIX_BUILD_PACKAGES[@]}" "${VORLIX_WEB_PACKAGES[@]}"
[ "$tests" = ON ] && vorlix_install_packages "${VORLIX_TEST_PACKAGES[@]}"
deps="$(scripts/build-web-deps.sh | tail -n 1)"
[ -f "$deps/lib/libSDL2.a" ] || { echo "build-web-deps.sh made no libraries in $deps" >&2; exit 1; }

step "Native build: the data files"
# A first native build made here for the data alone needs no test or benchmark libraries; an
# existing one keeps its own settings.
native_options=()
[ -f build/CMakeCache.txt ] || [ "$tests" = ON ] || native_options=(-DVORLIX_BUILD_TESTS=OFF -DVORLIX_BUILD_BENCH=OFF)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release "${native_options[@]}" >/dev/null
cmake --build build -j"$jobs" --target vorlix_img vorlix_icon_files

step "vorlix for the browser"
# emcc runs its JavaScript tools on Node with Debian's acorn, which only Debian's own Node finds
# by default.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
export PKG_CONFIG_LIBDIR="$deps/lib/pkgconfig"
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DCMAKE_FIND_ROOT_PATH="$deps" \
  -DVORLIX_NATIVE_DATA_DIR="$PWD/build" -DVORLIX_BUILD_TESTS="$tests" -DVORLIX_BUILD_BENCH=OFF >/dev/null
cmake --build build-web -j"$jobs"

step "Done"
echo "Browser game: $PWD/build-web/index.html (serve the folder: scripts/play.sh web)"
