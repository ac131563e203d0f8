# A 64-bit build of roots.exe for machines whose wine runs only 64-bit programs: it
# exercises the same Windows layer when the 32-bit build cannot be run.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ROOTS_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ROOTS_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ROOTS_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${ROOTS_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ROOTS_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# SSE2 is the x86-64 baseline; frame pointers stay for the stack walk.
set(CMAKE_C_FLAGS_INIT "-fno-omit-frame-pointer")
set(CMAKE_CXX_FLAGS_INIT "-fno-omit-frame-pointer")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
