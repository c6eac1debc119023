#!/usr/bin/env bash
# Installs what is missing, builds Vorlix in Release, packages it as a .deb and installs that
# with apt, so the game appears in the desktop's menu and as `vorlix` on the PATH (/usr/games).
# Remove it again with: apt-get remove --purge vorlix
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
# Compiler cache hits across checkouts in different folders.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
vorlix_install_packages "${VORLIX_BUILD_PACKAGES[@]}" dpkg-dev
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVORLIX_BUILD_TESTS=OFF -DVORLIX_BUILD_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)"
rm -f build/vorlix_*.deb
(cd build && cpack -G DEB)
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y ./build/vorlix_*.deb
