# A 64-bit build of roots.exe for machines whose wine runs only 64-bit programs: it
# exercises the same Windows layer when the 32-bit build cannot be run.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ROOTS_MINGW_PREFIX x86_64-w64-mingw32)
# SSE2 is the x86-64 baseline.
set(ROOTS_MINGW_FLAGS "")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
