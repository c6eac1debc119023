#!/usr/bin/env bash
# Builds SDL2, FreeType, libjpeg-turbo and zlib for the browser (WebAssembly) with Debian's
# Emscripten, as static libraries only, from Debian's own source packages at the versions of the
# installed Linux -dev packages. Installs what is missing first (apt-get as root, or through sudo).
#
#   scripts/build-web-deps.sh      # prints the prefix to pass as VORLIX_WEB_DEPS
#
# VORLIX_WEB_DEPS  install prefix (default /var/cache/vorlix/web-deps/<sdl>_<freetype>_<jpeg>_<zlib>-r<recipe>)
# VORLIX_WEB_WORK  folder for the sources and build trees (default /var/cache/vorlix/web-work)
# VORLIX_JOBS      parallel build jobs (default 2)
# A prefix with the completion stamp is reused as it is; remove the folder to rebuild it.
#
# Emscripten's CMake toolchain file lets find_package and find_library look only under its own
# system root and CMAKE_FIND_ROOT_PATH, so a build finds the libraries with
#   emcmake cmake -DCMAKE_FIND_ROOT_PATH=<prefix> ...
# (find_package(SDL2 CONFIG), FindFreetype, FindJPEG, FindZLIB). pkg-config would read the host's
# files unless PKG_CONFIG_LIBDIR=<prefix>/lib/pkgconfig. FindFreetype's target leaves out zlib:
# link ZLIB::ZLIB as well. SDL's browser audio calls two JavaScript helpers that emcc leaves out
# unless the link names them: -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=$autoResumeAudioContext,$dynCall
# (CMake's Makefiles mangle the dollars; give the list in a file, as =@file.json).
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
source "$repo/scripts/packages.sh"
jobs="${VORLIX_JOBS:-2}"
stamp_name=".vorlix-web-deps-complete"
# Raised whenever the way the libraries are built changes, so that a prefix built the old way
# is not reused.
recipe=1

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

declare -A took
step_start=0
begin() { step_start=$SECONDS; echo "== $1"; }
end() { took[$1]=$((SECONDS - step_start)); echo "== $1 took ${took[$1]} s"; }

begin packages
# The Linux -dev packages fix the versions to build; the rest is Emscripten and the build tools.
vorlix_install_packages libsdl2-dev libfreetype-dev libjpeg62-turbo-dev zlib1g-dev \
  "${VORLIX_WEB_PACKAGES[@]}"
end packages

# The native architecture's package: with foreign architectures' -dev packages installed beside it
# (the arm64 build's), the plain name matches each of them.
arch="$(dpkg --print-architecture)"
src_version() { dpkg-query -W -f='${source:Version}' "$1:$arch"; }
sdl_ver="$(src_version libsdl2-dev)"
ft_ver="$(src_version libfreetype-dev)"
jpeg_ver="$(src_version libjpeg62-turbo-dev)"
zlib_ver="$(src_version zlib1g-dev)"
# Folder names drop the epoch ("1:2.1.5-2" -> "2.1.5-2").
prefix="${VORLIX_WEB_DEPS:-/var/cache/vorlix/web-deps/${sdl_ver#*:}_${ft_ver#*:}_${jpeg_ver#*:}_${zlib_ver#*:}-r$recipe}"
work="${VORLIX_WEB_WORK:-/var/cache/vorlix/web-work}"

if [ -f "$prefix/$stamp_name" ]; then
  echo "Already built: $prefix"
  echo "$prefix"
  exit 0
fi

# emcc runs its JavaScript optimiser on Node with Debian's acorn, which Debian installs where
# only Debian's own Node looks by default; a Node from elsewhere needs to be told.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"


begin sources
if ! vorlix_have_deb_src; then
  vorlix_add_deb_src
  vorlix_have_deb_src || { echo "No deb entries to derive deb-src entries from" >&2; exit 1; }
fi
# Another build on the machine may hold the apt lock for a while: wait for it instead of failing.
$sudo apt-get -o DPkg::Lock::Timeout=900 update -qq
mkdir -p "$work"
# Sets src_dir to the unpacked source of the package at the version asked for. A mirror may list
# a source version it does not hold (here zlib's security update gave 404): then the newest
# version with the same upstream release that can be fetched is taken instead, loudly, and
# src_ver says which one it was.
fetch() { # source-package version
  local pkg=$1 ver=$2 upstream dir v
  upstream="${ver#*:}"; upstream="${upstream%-*}"
  dir="$work/$pkg-$upstream"
  for v in "$ver" $(apt-cache showsrc "$pkg" | sed -n 's/^Version: //p' | grep -vxF "$ver" | sort -u -r -V); do
    [ "$v" = "$ver" ] || [ "$(v="${v#*:}"; echo "${v%-*}")" = "$upstream" ] || continue
    if [ ! -f "$dir/.vorlix-fetched-$v" ]; then
      rm -rf "$dir"
      (cd "$work" && apt-get source -qq "$pkg=$v" >&2) || continue
      [ -d "$dir" ] || { echo "apt-get source $pkg=$v did not unpack $dir" >&2; exit 1; }
      touch "$dir/.vorlix-fetched-$v"
    fi
    [ "$v" = "$ver" ] || echo "WARNING: the source of $pkg $ver cannot be fetched; building $v instead" >&2
    src_dir="$dir"
    src_ver="$v"
    return 0
  done
  echo "No source of $pkg $upstream can be fetched" >&2
  exit 1
}
fetch libsdl2 "$sdl_ver"; sdl_src="$src_dir"; sdl_built="$src_ver"
fetch freetype "$ft_ver"; ft_src="$src_dir"; ft_built="$src_ver"
fetch libjpeg-turbo "$jpeg_ver"; jpeg_src="$src_dir"; jpeg_built="$src_ver"
fetch zlib "$zlib_ver"; zlib_src="$src_dir"; zlib_built="$src_ver"
end sources

# A half-built prefix from an interrupted run is started over.
rm -rf "$prefix"
mkdir -p "$prefix"
export VORLIX_WEB_DEPS="$prefix"
logged() { # log-name command... : the command's output goes to the log, shown only on failure
  local log="$work/$1.log"
  shift
  "$@" >"$log" 2>&1 || { tail -40 "$log" >&2; echo "Failed; the whole log is $log" >&2; exit 1; }
}
# Configure checks that run a program (type sizes among them) run it under Node and read its exit
# status. Node 18 on loads a program's .wasm file with its fetch API, which takes no plain paths:
# every such program then fails, and libjpeg-turbo took the exit status 7 for the size of size_t.
# Without the fetch API Emscripten's loader reads the file instead.
node=(node --no-experimental-fetch)
echo 'int main(void) { return (int)sizeof(long) + 40; }' >"$work/exit-status.c"
emcc "$work/exit-status.c" -o "$work/exit-status.js"
status=0
"${node[@]}" "$work/exit-status.js" || status=$?
[ "$status" -eq 44 ] || { echo "A program built by emcc does not run under ${node[*]} (exit status $status)" >&2; exit 1; }
emulator="$(command -v node);--no-experimental-fetch"
common=(-G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator"
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_SHARED_LIBS=OFF
        -DCMAKE_C_COMPILER_LAUNCHER= -DCMAKE_CXX_COMPILER_LAUNCHER=)
build() { # name source-dir extra-cmake-args...
  local name=$1 src=$2 bld="$work/build-$1"
  shift 2
  rm -rf "$bld"
  mkdir -p "$bld"
  cd "$bld"
  logged "$name-configure" emcmake cmake -S "$src" -B "$bld" "${common[@]}" "$@"
  logged "$name-build" cmake --build "$bld" -j"$jobs"
  logged "$name-install" cmake --install "$bld"
  cd "$work"
}

begin zlib
# zlib's CMake file always builds a shared library beside the static one, and Emscripten, which
# has no shared libraries, turns both into the same libz.a; its own configure can be told
# --static. It builds outside the source folder when run from another one.
bld="$work/build-zlib"
rm -rf "$bld"
mkdir -p "$bld"
cd "$bld"
logged zlib-configure emconfigure "$zlib_src/configure" --static --prefix="$prefix" --libdir="$prefix/lib"
logged zlib-build emmake make -j"$jobs" libz.a
logged zlib-install emmake make install
cd "$work"
end zlib

begin libjpeg-turbo
# WebAssembly has no SIMD that libjpeg-turbo knows; the TurboJPEG API is not needed.
# Its own GNUInstallDirs makes a relative CMAKE_INSTALL_LIBDIR relative to the working folder.
build libjpeg-turbo "$jpeg_src" -DCMAKE_INSTALL_LIBDIR="$prefix/lib" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
  -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF
end libjpeg-turbo

begin FreeType
# Plain FreeType, as on Windows: the game loads TrueType/OpenType files, so no png, bzip2,
# HarfBuzz or Brotli. Its gzip support uses the zlib just built, named outright: Emscripten's
# toolchain file lets find_package look only inside Emscripten's own system root.
build FreeType "$ft_src" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
  -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a"
end FreeType

begin SDL2
# The browser gives SDL no threads unless the whole program is built for shared memory, which
# needs headers the page cannot always send; SDL's Emscripten video (with the WebGL renderer),
# audio and gamepad backends need none.
sdl_args=(-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_UNINSTALL=ON
          -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF -DSDL_VIDEO=ON -DSDL_RENDER=ON -DSDL_OPENGLES=ON
          -DSDL_AUDIO=ON -DSDL_JOYSTICK=ON -DSDL_HIDAPI=OFF)
if grep -q 'SDL_CCACHE' "$sdl_src/CMakeLists.txt"; then
  sdl_args+=(-DSDL_CCACHE=OFF)
else
  sdl_args+=(-DCCACHE_BINARY=CCACHE_BINARY-NOTFOUND)
fi
grep -q 'SDL_TESTS' "$sdl_src/CMakeLists.txt" && sdl_args+=(-DSDL_TESTS=OFF)
build SDL2 "$sdl_src" "${sdl_args[@]}"
end SDL2

# Every library with its header and its pkg-config (or CMake) file, or the prefix is not stamped.
missing=0
for f in lib/libz.a include/zlib.h lib/pkgconfig/zlib.pc \
         lib/libjpeg.a include/jpeglib.h lib/pkgconfig/libjpeg.pc \
         lib/libfreetype.a include/freetype2/ft2build.h lib/pkgconfig/freetype2.pc \
         lib/libSDL2.a include/SDL2/SDL.h lib/pkgconfig/sdl2.pc lib/cmake/SDL2/SDL2Config.cmake; do
  [ -f "$prefix/$f" ] || { echo "Missing in the prefix: $f" >&2; missing=1; }
done
# SDL quietly leaves out a backend whose check fails; without these the game has no screen, no
# sound or no gamepad in the browser.
for def in SDL_VIDEO_DRIVER_EMSCRIPTEN SDL_VIDEO_RENDER_OGL_ES2 SDL_AUDIO_DRIVER_EMSCRIPTEN \
           SDL_JOYSTICK_EMSCRIPTEN SDL_THREADS_DISABLED; do
  grep -Eq "^#define $def 1" "$prefix/include/SDL2/SDL_config.h" \
    || { echo "SDL was configured without $def" >&2; missing=1; }
done
[ "$missing" -eq 0 ] || exit 1
# The stamp names the source versions built, and the Linux ones where they differ.
built() { [ "$2" = "$3" ] && echo "$1 $2" || echo "$1 $3 (the Linux build's is $2)"; }
{
  built libsdl2 "$sdl_ver" "$sdl_built"
  built freetype "$ft_ver" "$ft_built"
  built libjpeg-turbo "$jpeg_ver" "$jpeg_built"
  built zlib "$zlib_ver" "$zlib_built"
  echo "recipe $recipe"
} >"$prefix/$stamp_name"

echo "Timings: packages ${took[packages]} s, sources ${took[sources]} s, zlib ${took[zlib]} s, libjpeg-turbo ${took[libjpeg-turbo]} s, FreeType ${took[FreeType]} s, SDL2 ${took[SDL2]} s"
echo "$prefix"
