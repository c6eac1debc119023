#!/usr/bin/env bash
# Installs what is missing, builds Vorlix in Release with its img/ and snd/ data beside it, and
# starts the game. Arguments go to the game: ./scripts/play.sh windowed novsync
#
# ./scripts/play.sh web builds the browser version (scripts/build-web.sh) instead and serves
# build-web/ on this machine alone, at the address it prints (VORLIX_WEB_PORT, default 8080).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = web ]; then
  scripts/build-web.sh
  port="${VORLIX_WEB_PORT:-8080}"
  echo "Vorlix in the browser: open http://127.0.0.1:$port/ (Ctrl+C here stops the server)"
  exec python3 -m http.server --bind 127.0.0.1 --directory build-web "$port"
fi
source scripts/packages.sh
# Compiler cache hits across checkouts in different folders.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
vorlix_install_packages "${VORLIX_BUILD_PACKAGES[@]}"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVORLIX_BUILD_TESTS=OFF -DVORLIX_BUILD_BENCH=OFF >/dev/null
cmake --build build --target vorlix -j"$(nproc)"
exec ./build/vorlix "$@"
