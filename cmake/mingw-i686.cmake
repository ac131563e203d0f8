# Cross-compiles roots.exe, a 32-bit x86 Windows console program.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(ROOTS_MINGW_PREFIX i686-w64-mingw32)
# SSE2 arithmetic: every single-precision operation is rounded to binary32 before the
# next one uses it. The x87 unit would keep intermediates in its wider registers.
set(ROOTS_MINGW_FLAGS "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
