# Cross-compiles roots.exe, a 32-bit x86 Windows console program, with Debian's
# mingw-w64 toolchain (the posix thread variant, which has std::thread and std::mutex).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(ROOTS_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER ${ROOTS_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ROOTS_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${ROOTS_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ROOTS_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# SSE2 arithmetic: every single-precision operation is rounded to binary32 before the
# next one uses it. The x87 unit would keep intermediates in its wider registers.
# Frame pointers stay so that the stack walk sees the program's own frames.
set(ROOTS_MINGW_FLAGS "-msse2 -mfpmath=sse -fno-omit-frame-pointer")
set(CMAKE_C_FLAGS_INIT "${ROOTS_MINGW_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${ROOTS_MINGW_FLAGS}")

# roots.exe needs nothing beside the system's own DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
