// Process set-up on POSIX, before any thread exists.
#include <signal.h>

#include "platform/process.h"
#include "platform/posix/console_signals.h"

namespace zolvex::platform {

void prepareProcess() {
    // A reader that has gone away must show as EPIPE on the write, reported as a write
    // error, not end the process without a word.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
    posix::blockConsoleEventSignals();
}

}  // namespace zolvex::platform
