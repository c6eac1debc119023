# CMake toolchain for a 64-bit ARM Linux build with Debian's cross compiler
# (g++-aarch64-linux-gnu), against the arm64 libraries installed beside the host's through
# multiarch (libsdl2-dev:arm64 and the rest; see scripts/build-arm64.sh).
#
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
#         -DVORLIX_NATIVE_DATA_DIR=$PWD/build
#
# Programs built here run on this machine under qemu-user: ctest starts the tests through it.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(_vorlix_arm64_triple aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${_vorlix_arm64_triple}-gcc)
set(CMAKE_CXX_COMPILER ${_vorlix_arm64_triple}-g++)
foreach(_tool AR RANLIB NM OBJCOPY OBJDUMP STRIP READELF)
  string(TOLOWER ${_tool} _tool_lc)
  find_program(CMAKE_${_tool} NAMES ${_vorlix_arm64_triple}-${_tool_lc})
endforeach()

# Multiarch puts the arm64 libraries in /usr/lib/aarch64-linux-gnu and their
# architecture-dependent headers in /usr/include/aarch64-linux-gnu, inside the host's own /usr.
# There is no separate sysroot to confine the search to, so the host's own multiarch folders are
# kept out instead: a library found there would link (or fail to) only at the very end.
set(CMAKE_LIBRARY_ARCHITECTURE ${_vorlix_arm64_triple})
cmake_host_system_information(RESULT _vorlix_host_processor QUERY OS_PLATFORM)
set(_vorlix_host_triple ${_vorlix_host_processor}-linux-gnu)
if(NOT _vorlix_host_triple STREQUAL _vorlix_arm64_triple)
  list(APPEND CMAKE_IGNORE_PATH
    /lib/${_vorlix_host_triple} /usr/lib/${_vorlix_host_triple} /usr/include/${_vorlix_host_triple})
endif()
set(CMAKE_FIND_ROOT_PATH /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads only the arm64 .pc files and the architecture-independent ones. The
# environment is set again on every configure, since this file is read each time.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${_vorlix_arm64_triple}/pkgconfig:/usr/share/pkgconfig)
unset(ENV{PKG_CONFIG_PATH})
unset(ENV{PKG_CONFIG_SYSROOT_DIR})

# qemu-user runs the tests; -L / has the program's dynamic loader and libraries come from the
# host's multiarch folders, where the arm64 packages put them.
find_program(VORLIX_QEMU_AARCH64 NAMES qemu-aarch64 qemu-aarch64-static)
if(VORLIX_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VORLIX_QEMU_AARCH64} -L /)
endif()
