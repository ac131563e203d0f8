# Cross-compiles the program and its tests for 64-bit ARM Linux with Debian's cross
# compiler (g++-aarch64-linux-gnu); tests/arm64/run-arm64-tests runs them under an
# emulator. ROOTS_ARM64_PREFIX names a folder of libraries built for the target
# (googletest, built from Debian's sources by that script).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Libraries and headers only from the target's own root, never the machine's x86-64 ones.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu ${ROOTS_ARM64_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Elsewhere than on arm64 the programs run under the emulator that binfmt_misc starts for
# them (tools/setup-cross-testing). It finds their dynamic linker and libraries in the
# cross compiler's root through QEMU_LD_PREFIX, which the programs the tests start
# inherit.
if(NOT CMAKE_HOST_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/env QEMU_LD_PREFIX=/usr/aarch64-linux-gnu)
endif()
