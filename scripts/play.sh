#!/usr/bin/env bash
# Installs what is missing, builds Vorlix in Release with its img/ and snd/ data beside it, and
# starts the game. Arguments go to the game: ./scripts/play.sh windowed novsync
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
# Compiler cache hits across checkouts in different folders.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
vorlix_install_packages "${VORLIX_BUILD_PACKAGES[@]}"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVORLIX_BUILD_TESTS=OFF -DVORLIX_BUILD_BENCH=OFF >/dev/null
cmake --build build --target vorlix -j"$(nproc)"
exec ./build/vorlix "$@"
