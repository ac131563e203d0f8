#include "run_control/run_end.h"

#include "platform/process.h"
#include "report_output/console_output.h"
#include "run_control/traceback.h"

namespace zolvex::run_control {

namespace {

// Set on the thread that claimed the end. A processor fault in that thread's own
// close-down reports, and then cannot wait for a close-down that will never go on.
thread_local bool closingDownOnThisThread = false;

}  // namespace

[[noreturn]] void endRun(int status) {
    // The first thread here decides the status; any other waits for the process to end
    // under it, so the context is released and the unit closed once.
    if (!platform::claimProcessEnd()) {
        if (closingDownOnThisThread) platform::exitProcess(status);
        platform::awaitProcessEnd();
    }
    closingDownOnThisThread = true;
    releaseTracebackContext();
    // Never waits: a unit whose statement another thread is in the middle of is
    // skipped, and what that statement has not written yet is never written.
    (void)report_output::consoleOutput().tryClose();
    platform::exitProcess(status);
}

}  // namespace zolvex::run_control
