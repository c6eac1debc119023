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

# The ARM64 cross build (scripts/build-arm64.sh): Debian's aarch64 compiler, the libraries'
# arm64 halves installed beside the amd64 ones (multiarch), qemu to run its tests, and what
# makes and checks its .deb.
VORLIX_ARM64_PACKAGES=(
  g++-aarch64-linux-gnu qemu-user
  libsdl2-dev:arm64 libfreetype-dev:arm64 libfontconfig-dev:arm64 libjpeg62-turbo-dev:arm64
  zlib1g-dev:arm64 libinih-dev:arm64
  dpkg-dev lintian
)

# The browser build: Debian's Emscripten (it brings clang, lld, binaryen and acorn with it) and
# what scripts/build-web-deps.sh needs to build the libraries from Debian's source packages.
# The page's test (tests/web) plays it in Debian's Chromium, driven by an npm package: Debian's
# nodejs leaves npm to a package of its own, which a Node from elsewhere (NodeSource's brings npm
# with it, and conflicts with Debian's) must not be given.
VORLIX_WEB_PACKAGES=(emscripten nodejs cmake make dpkg-dev chromium)
command -v npm >/dev/null 2>&1 || VORLIX_WEB_PACKAGES+=(npm)

# True when the package is installed: a name without an architecture means the machine's own
# (or an architecture-independent package), so libfoo-dev:arm64 alone does not stand in for it.
vorlix_package_installed() {
  local pkg="$1" arch='[^ ]+'
  [[ "$pkg" == *:* ]] || arch="($(dpkg --print-architecture)|all)"
  dpkg-query -W -f='${Status} ${Architecture}\n' "$pkg" 2>/dev/null | grep -Eq "^install ok installed $arch\$"
}

# Another apt may hold the lock for a while (unattended upgrades, a second checkout's script):
# wait for it rather than fail.
VORLIX_APT_GET=(apt-get -o DPkg::Lock::Timeout=900)

vorlix_install_packages() {
  local missing=()
  for pkg in "$@"; do
    vorlix_package_installed "$pkg" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo "${VORLIX_APT_GET[@]}" update -qq
  DEBIAN_FRONTEND=noninteractive $sudo "${VORLIX_APT_GET[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# apt-get source needs deb-src entries. Without any, derive them from this machine's own enabled
# "deb" entries, one-line (.list) and deb822 (.sources) alike.
vorlix_have_deb_src() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && grep -Eq '^[[:space:]]*deb-src[[:space:]]' "$f" && return 0
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && grep -Eiq '^Types:.*\bdeb-src\b' "$f" && return 0
  done
  return 1
}
vorlix_add_deb_src() {
  local tmp f sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  tmp="$(mktemp)"
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && sed -nE 's/^[[:space:]]*deb([[:space:]])/deb-src\1/p' "$f" >>"$tmp"
  done
  if [ -s "$tmp" ]; then
    $sudo install -m 644 "$tmp" /etc/apt/sources.list.d/vorlix-src.list
    echo "Added /etc/apt/sources.list.d/vorlix-src.list"
  fi
  : >"$tmp"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    [ "$(basename "$f")" = vorlix-src.sources ] && continue
    # Each stanza whose Types include "deb" (and is not disabled) is copied as deb-src.
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         {
           n = split($0, line, "\n"); deb = 0; off = 0; out = ""
           for (i = 1; i <= n; i++) {
             if (line[i] ~ /^#/) continue
             if (tolower(line[i]) ~ /^types:/ && line[i] ~ /[: ]deb( |$)/) { deb = 1; line[i] = "Types: deb-src" }
             if (tolower(line[i]) ~ /^enabled:[ \t]*no/) off = 1
             out = out line[i] "\n"
           }
           if (deb && !off) printf "%s\n", out
         }' "$f" >>"$tmp"
  done
  if [ -s "$tmp" ]; then
    $sudo install -m 644 "$tmp" /etc/apt/sources.list.d/vorlix-src.sources
    echo "Added /etc/apt/sources.list.d/vorlix-src.sources"
  fi
  rm -f "$tmp"
}
