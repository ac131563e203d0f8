# What both Windows cross builds share: Debian's mingw-w64 toolchain of the prefix the
# including file sets, searched only under its own root, and linked statically so that
# roots.exe needs nothing beside the system's own DLLs. Its win32 thread variant: the
# run-time takes its threads, locks and clock from the platform layer, so the program
# carries no POSIX-thread emulation library.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${ROOTS_MINGW_PREFIX}-gcc-win32)
set(CMAKE_CXX_COMPILER ${ROOTS_MINGW_PREFIX}-g++-win32)
set(CMAKE_RC_COMPILER ${ROOTS_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ROOTS_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Frame pointers stay so that the stack walk sees the program's own frames.
set(CMAKE_C_FLAGS_INIT "${ROOTS_MINGW_FLAGS} -fno-omit-frame-pointer")
set(CMAKE_CXX_FLAGS_INIT "${ROOTS_MINGW_FLAGS} -fno-omit-frame-pointer")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
