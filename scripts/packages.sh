#!/usr/bin/env bash
# Installs the Debian packages Vorlix needs to build, run and test, skipping what is there.
# Sourced by play.sh and test.sh; runs apt-get as root, or through sudo.
set -euo pipefail

VORLIX_BUILD_PACKAGES=(
  build-essential cmake pkg-config ccache
  libsdl2-dev libfreetype-dev libfontconfig-dev libjpeg62-turbo-dev zlib1g-dev libinih-dev
  fonts-dejavu-core fonts-liberation
)
VORLIX_TEST_PACKAGES=(
  googletest libgtest-dev libbenchmark-dev
  xvfb xdotool imagemagick x11-utils python3 clang libclang-rt-14-dev
  dpkg-dev lintian appstream desktop-file-utils
)

# The Windows cross build (scripts/build-windows.sh) and Wine to test it with.
VORLIX_WINDOWS_PACKAGES=(
  g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev nasm dpkg-dev
)
VORLIX_WINE_PACKAGES=(wine wine64 procps)

# The browser build: Debian's Emscripten (it brings clang, lld, binaryen and acorn with it) and
# what scripts/build-web-deps.sh needs to build the libraries from Debian's source packages.
VORLIX_WEB_PACKAGES=(emscripten nodejs cmake make dpkg-dev)

vorlix_install_packages() {
  local missing=()
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  # Another build on the machine may hold the apt lock for a while: wait for it instead of failing.
  $sudo apt-get -o DPkg::Lock::Timeout=900 update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
