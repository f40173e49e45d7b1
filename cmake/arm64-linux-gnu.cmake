# Cross-builds for 64-bit ARM Linux (the processor of most phones) with clang
# against a Debian arm64 sysroot, and runs what it builds under qemu-user.
# scripts/test-arm64 makes the sysroot and passes it as SKYGUARD_SYSROOT.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(SKYGUARD_SYSROOT "$ENV{SKYGUARD_SYSROOT}" CACHE PATH "The Debian arm64 sysroot")
if(NOT IS_DIRECTORY "${SKYGUARD_SYSROOT}/usr/lib/aarch64-linux-gnu")
  message(FATAL_ERROR "SKYGUARD_SYSROOT (\"${SKYGUARD_SYSROOT}\") is no Debian arm64 sysroot: "
    "scripts/test-arm64 makes one")
endif()
# try_compile projects read this file again: hand them the sysroot.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SKYGUARD_SYSROOT)

set(CMAKE_SYSROOT "${SKYGUARD_SYSROOT}")
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET aarch64-linux-gnu)
set(CMAKE_CXX_COMPILER_TARGET aarch64-linux-gnu)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-fuse-ld=lld")

# Libraries, headers and packages from the sysroot; tools (javac) from the host.
set(CMAKE_FIND_ROOT_PATH "${SKYGUARD_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${SKYGUARD_SYSROOT}")
set(ENV{PKG_CONFIG_LIBDIR}
  "${SKYGUARD_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${SKYGUARD_SYSROOT}/usr/share/pkgconfig")

# The tests, and the programs they start, run under qemu-user.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L "${SKYGUARD_SYSROOT}")
