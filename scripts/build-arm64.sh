#!/usr/bin/env bash
# Builds the ARM64 (aarch64) game on this machine and packs it: installs what is missing (the
# cross compiler, qemu, and the libraries' arm64 halves beside the host's through multiarch),
# builds the native img/, snd/ and icons (one set of data files for every system), then
# cross-compiles vorlix, makes the arm64 .deb with CPack and has lintian check it.
#
#   scripts/build-arm64.sh           # build-arm64/vorlix and build-arm64/vorlix_*_arm64.deb
#   scripts/build-arm64.sh --tests   # also the unit tests and replays, which ctest runs under
#                                    # qemu-user (ctest --test-dir build-arm64)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
tests=OFF
[ "${1:-}" = "--tests" ] && tests=ON
jobs="$(nproc)"
step_start=$SECONDS
step() { echo "== $* ($((SECONDS - step_start)) s so far)"; }

step "Packages"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
# The arm64 packages can be found only once dpkg knows the architecture; the package lists are
# then read again by vorlix_install_packages, which finds them missing.
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  $sudo dpkg --add-architecture arm64
fi
vorlix_install_packages "${VORLIX_BUILD_PACKAGES[@]}" "${VORLIX_ARM64_PACKAGES[@]}"
[ "$tests" = ON ] && vorlix_install_packages "${VORLIX_TEST_PACKAGES[@]}"

step "Native build: the data files and the icons"
# A first native build made here for the data alone needs no test or benchmark libraries; an
# existing one keeps its own settings.
native_options=()
[ -f build/CMakeCache.txt ] || [ "$tests" = ON ] || native_options=(-DVORLIX_BUILD_TESTS=OFF -DVORLIX_BUILD_BENCH=OFF)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release "${native_options[@]}" >/dev/null
cmake --build build -j"$jobs" --target vorlix_img vorlix_icon_files

step "vorlix for arm64"
cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/aarch64-linux-gnu.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DVORLIX_NATIVE_DATA_DIR="$PWD/build" \
  -DVORLIX_BUILD_TESTS="$tests" -DVORLIX_BUILD_BENCH=OFF >/dev/null
cmake --build build-arm64 -j"$jobs"
# The program starts under qemu: its libraries resolve and it answers before opening a window.
qemu-aarch64 -L / build-arm64/vorlix --version

step "The arm64 package"
rm -f build-arm64/vorlix_*.deb
(cd build-arm64 && cpack -G DEB >/dev/null)
debs=(build-arm64/vorlix_*_arm64.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "cpack made no single arm64 .deb" >&2; exit 1; }
deb="${debs[0]}"
dpkg-deb --field "$deb" Package Version Architecture Depends
[ "$(dpkg-deb --field "$deb" Architecture)" = arm64 ] || { echo "$deb is not for arm64" >&2; exit 1; }
# The package carries the native build's data files as they are.
unpacked="$(mktemp -d)"
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
for file in build/img/* build/snd/*; do
  cmp "$file" "$unpacked/usr/lib/games/vorlix/${file#build/}"
done
lintian_status=0
lintian --fail-on error "$deb" >"$unpacked/lintian.log" 2>&1 || lintian_status=$?
grep -v '^running with root privileges' "$unpacked/lintian.log" || true
[ "$lintian_status" -eq 0 ] || { echo "lintian found errors in $deb (status $lintian_status)" >&2; exit 1; }

step "Done"
echo "arm64 game:    $PWD/build-arm64/vorlix (with img/ and snd/ beside it)"
echo "arm64 package: $PWD/$deb"
