# Cross-building tallox for 64-bit ARM Linux with Debian's cross compiler,
# run under qemu's user mode.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# One program that needs no AArch64 libraries on the machine that runs it:
# qemu-aarch64 runs it without a sysroot.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
# ctest runs the cross-built tests through qemu.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
