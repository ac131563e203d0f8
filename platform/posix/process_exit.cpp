// Ending the process on POSIX.
#include <unistd.h>

#include "platform/posix/terminal_mode.h"
#include "platform/process.h"

namespace zolvex::platform {

[[noreturn]] void awaitProcessEnd() {
    for (;;) pause();
}

[[noreturn]] void exitProcess(int status) {
    posix::restoreTerminalMode();
    // _exit, not exit: static destructors must not run while another thread (the
    // console-event thread, or the main thread mid-statement) may still be using the
    // objects they destroy. Nothing is buffered in user space, so nothing is lost.
    _exit(status);
}

}  // namespace zolvex::platform
