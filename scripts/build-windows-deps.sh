#!/usr/bin/env bash
# Cross-compiles SDL2, FreeType and libjpeg-turbo for 64-bit Windows with Debian's MinGW-w64, as
# static libraries only, from Debian's own source packages at the versions of the installed Linux
# -dev packages. Installs what is missing first (apt-get as root, or through sudo).
#
#   scripts/build-windows-deps.sh      # prints the prefix to pass as VORLIX_MINGW_DEPS
#
# VORLIX_MINGW_DEPS  install prefix (default /var/cache/vorlix/mingw-deps/<sdl>_<freetype>_<jpeg>-r<recipe>)
# VORLIX_MINGW_WORK  folder for the sources and build trees (default /var/cache/vorlix/mingw-work)
# VORLIX_JOBS        parallel build jobs (default 2)
# A prefix with the completion stamp is reused as it is; remove the folder to rebuild it.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
source "$repo/scripts/packages.sh"
toolchain="$repo/cmake/mingw-w64-x86_64.cmake"
jobs="${VORLIX_JOBS:-2}"
stamp_name=".vorlix-mingw-deps-complete"
# Raised whenever the way the libraries are built changes, so that a prefix built the old way
# is not reused.
recipe=2

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

# The Linux -dev packages fix the versions to build; the rest is the cross toolchain.
vorlix_install_packages libsdl2-dev libfreetype-dev libjpeg62-turbo-dev \
  g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev nasm dpkg-dev cmake

# Of this machine's own architecture: with the arm64 -dev packages installed beside them (for the
# ARM64 build), a bare name gives both versions run together.
src_version() { dpkg-query -W -f='${source:Version}' "$1:$(dpkg --print-architecture)"; }
sdl_ver="$(src_version libsdl2-dev)"
ft_ver="$(src_version libfreetype-dev)"
jpeg_ver="$(src_version libjpeg62-turbo-dev)"
# Folder names drop the epoch ("1:2.1.5-2" -> "2.1.5-2").
prefix="${VORLIX_MINGW_DEPS:-/var/cache/vorlix/mingw-deps/${sdl_ver#*:}_${ft_ver#*:}_${jpeg_ver#*:}-r$recipe}"
work="${VORLIX_MINGW_WORK:-/var/cache/vorlix/mingw-work}"

if [ -f "$prefix/$stamp_name" ]; then
  echo "Already built: $prefix"
  echo "$prefix"
  exit 0
fi


declare -A took
step_start=0
begin() { step_start=$SECONDS; echo "== $1"; }
end() { took[$1]=$((SECONDS - step_start)); echo "== $1 took ${took[$1]} s"; }

begin sources
if ! vorlix_have_deb_src; then
  vorlix_add_deb_src
  vorlix_have_deb_src || { echo "No deb entries to derive deb-src entries from" >&2; exit 1; }
fi
$sudo apt-get update -qq
mkdir -p "$work"
fetch() { # source-package version -> prints the unpacked folder
  local pkg=$1 ver=$2 upstream dir
  upstream="${ver#*:}"; upstream="${upstream%-*}"
  dir="$work/$pkg-$upstream"
  if [ ! -f "$dir/.vorlix-fetched-$ver" ]; then
    rm -rf "$dir"
    (cd "$work" && apt-get source -qq "$pkg=$ver" >&2)
    [ -d "$dir" ] || { echo "apt-get source $pkg=$ver did not unpack $dir" >&2; exit 1; }
    touch "$dir/.vorlix-fetched-$ver"
  fi
  echo "$dir"
}
sdl_src="$(fetch libsdl2 "$sdl_ver")"
ft_src="$(fetch freetype "$ft_ver")"
jpeg_src="$(fetch libjpeg-turbo "$jpeg_ver")"
end sources

# A half-built prefix from an interrupted run is started over.
rm -rf "$prefix"
mkdir -p "$prefix"
export VORLIX_MINGW_DEPS="$prefix"
common=(-G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_SHARED_LIBS=OFF
        -DCMAKE_C_COMPILER_LAUNCHER= -DCMAKE_CXX_COMPILER_LAUNCHER=)
build() { # name source-dir extra-cmake-args...
  local name=$1 src=$2 bld="$work/build-$1"
  shift 2
  rm -rf "$bld"
  mkdir -p "$bld"
  cd "$bld"
  cmake -S "$src" -B "$bld" "${common[@]}" "$@" >"$work/$name-configure.log" 2>&1 \
    || { tail -40 "$work/$name-configure.log" >&2; exit 1; }
  cmake --build "$bld" -j"$jobs" >"$work/$name-build.log" 2>&1 \
    || { tail -40 "$work/$name-build.log" >&2; exit 1; }
  cmake --install "$bld" >"$work/$name-install.log" 2>&1 \
    || { tail -40 "$work/$name-install.log" >&2; exit 1; }
  cd "$work"
}

begin SDL2
# SDL turns ccache on by itself when it finds it; its option for that is SDL_CCACHE (2.26 on),
# and an empty CCACHE_BINARY hides it from older ones.
sdl_args=(-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF -DSDL2_DISABLE_UNINSTALL=ON)
if grep -q 'SDL_CCACHE' "$sdl_src/CMakeLists.txt"; then
  sdl_args+=(-DSDL_CCACHE=OFF)
else
  sdl_args+=(-DCCACHE_BINARY=CCACHE_BINARY-NOTFOUND)
fi
build SDL2 "$sdl_src" "${sdl_args[@]}"
end SDL2

begin libjpeg-turbo
# SIMD needs nasm; the TurboJPEG API and the tools are not needed.
# Its own GNUInstallDirs makes a relative CMAKE_INSTALL_LIBDIR relative to the working folder.
build libjpeg-turbo "$jpeg_src" -DCMAKE_INSTALL_LIBDIR="$prefix/lib" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
  -DWITH_SIMD=ON -DREQUIRE_SIMD=ON -DCMAKE_ASM_NASM_COMPILER=nasm
end libjpeg-turbo

begin FreeType
# Plain FreeType: the game loads TrueType/OpenType files, so no png, bzip2, HarfBuzz or Brotli
# (each would add a link dependency to every Windows build). Its gzip support uses the MinGW
# zlib the game links anyway: without a system zlib it compiles in its own copy, whose symbols
# clash with the real one's.
build FreeType "$ft_src" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
end FreeType

# Every library with its header and pkg-config file, or the prefix is not stamped.
missing=0
for f in lib/libSDL2.a lib/libSDL2main.a include/SDL2/SDL.h lib/pkgconfig/sdl2.pc \
         lib/libfreetype.a include/freetype2/ft2build.h lib/pkgconfig/freetype2.pc \
         lib/libjpeg.a include/jpeglib.h lib/pkgconfig/libjpeg.pc; do
  [ -f "$prefix/$f" ] || { echo "Missing in the prefix: $f" >&2; missing=1; }
done
[ "$missing" -eq 0 ] || exit 1
printf 'libsdl2 %s\nfreetype %s\nlibjpeg-turbo %s\nrecipe %s\n' "$sdl_ver" "$ft_ver" "$jpeg_ver" "$recipe" >"$prefix/$stamp_name"

echo "Timings: sources ${took[sources]} s, SDL2 ${took[SDL2]} s, libjpeg-turbo ${took[libjpeg-turbo]} s, FreeType ${took[FreeType]} s"
echo "$prefix"
