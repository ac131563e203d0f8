// Process set-up on POSIX, before any thread exists.
#include <signal.h>

#include "platform/posix/console_event_delivery.h"
#include "platform/posix/cpu_time_limit.h"
#include "platform/posix/fatal_signals.h"
#include "platform/process.h"

namespace zolvex::platform {

void prepareProcess() {
    // A reader that has gone away, and a file that may grow no further (a file-size
    // limit), must show as EPIPE and EFBIG on the write, reported as a write error, not
    // end the process without a word.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    (void)sigaction(SIGPIPE, &ignore, nullptr);  // cannot fail for a valid signal
    (void)sigaction(SIGXFSZ, &ignore, nullptr);
    posix::catchFatalSignals();
    posix::endBeforeTheHardCpuLimit();
    posix::blockConsoleEventSignals();
}

}  // namespace zolvex::platform
