# CMake toolchain for a 64-bit Windows build with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix).
# The -posix compilers use winpthreads, which std::thread and std::mutex need.
#
#   cmake -S . -B build-mingw -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DVORLIX_MINGW_DEPS=/var/cache/vorlix/mingw-deps/<versions>
#
# VORLIX_MINGW_DEPS (cache variable, else the environment variable of that name) is the prefix
# scripts/build-windows-deps.sh installs the static SDL2, FreeType and libjpeg into.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_vorlix_mingw_triple x86_64-w64-mingw32)
set(_vorlix_mingw_sysroot /usr/${_vorlix_mingw_triple})

set(CMAKE_C_COMPILER ${_vorlix_mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_vorlix_mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_vorlix_mingw_triple}-windres)
# The "-posix" suffix stops CMake from guessing the binutils prefix, and the host's ar and
# ranlib would then be used, so name the cross binutils explicitly.
foreach(_tool AR RANLIB NM OBJCOPY OBJDUMP STRIP)
  string(TOLOWER ${_tool} _tool_lc)
  find_program(CMAKE_${_tool} NAMES ${_vorlix_mingw_triple}-${_tool_lc})
endforeach()

# The dependency prefix: cache variable first, environment second. It is copied back into the
# environment so try_compile projects, which re-read this file, see the same value.
if(NOT VORLIX_MINGW_DEPS AND DEFINED ENV{VORLIX_MINGW_DEPS})
  set(VORLIX_MINGW_DEPS "$ENV{VORLIX_MINGW_DEPS}")
endif()
set(VORLIX_MINGW_DEPS "${VORLIX_MINGW_DEPS}" CACHE PATH
    "Prefix with the MinGW-w64 builds of SDL2, FreeType and libjpeg (optional)")
if(VORLIX_MINGW_DEPS)
  set(ENV{VORLIX_MINGW_DEPS} "${VORLIX_MINGW_DEPS}")
endif()

# Search libraries, headers and packages only in the MinGW sysroot and the dependency prefix,
# never in the host's /usr; programs (code generators, pkg-config) come from the host.
set(CMAKE_FIND_ROOT_PATH ${_vorlix_mingw_sysroot})
if(VORLIX_MINGW_DEPS)
  list(APPEND CMAKE_FIND_ROOT_PATH "${VORLIX_MINGW_DEPS}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config likewise reads only the target's .pc files.
set(_vorlix_pc_dirs ${_vorlix_mingw_sysroot}/lib/pkgconfig)
if(VORLIX_MINGW_DEPS)
  list(PREPEND _vorlix_pc_dirs "${VORLIX_MINGW_DEPS}/lib/pkgconfig")
endif()
list(JOIN _vorlix_pc_dirs ":" _vorlix_pc_path)
set(ENV{PKG_CONFIG_LIBDIR} "${_vorlix_pc_path}")
unset(ENV{PKG_CONFIG_PATH})
