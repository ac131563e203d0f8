// The end of the process. The console's modes are never changed by the run, so there is
// nothing to give back first.
#include <windows.h>

#include "platform/process.h"

namespace zolvex::platform {

[[noreturn]] void awaitProcessEnd() {
    for (;;) Sleep(INFINITE);
}

[[noreturn]] void exitProcess(int status) {
    // ExitProcess runs no static destructor of the program: another thread (the
    // console-event thread, or the main thread while that one ends the run) may still
    // be using them.
    ExitProcess(static_cast<UINT>(status));
}

}  // namespace zolvex::platform
