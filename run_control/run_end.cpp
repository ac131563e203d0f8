#include "run_control/run_end.h"

#include "platform/process.h"
#include "run_control/traceback.h"

namespace zolvex::run_control {

namespace {

// Set on the thread that claimed the end. A processor fault in that thread's own
// close-down reports, and then cannot wait for a close-down that will never go on.
thread_local bool closingDownOnThisThread = false;

}  // namespace

// The units need no closing, so the close-down touches none of them and never waits for
// a statement: every record went out as it ended, and the console output's handle
// belongs to the process. A statement that another thread is in the middle of is left
// as it stands; what it has not written yet is never written.
[[noreturn]] void endRun(int status) {
    // The first thread here decides the status; any other waits for the process to end
    // under it, so the context is released once.
    if (!platform::claimProcessEnd()) {
        if (closingDownOnThisThread) platform::exitProcess(status);
        platform::awaitProcessEnd();
    }
    closingDownOnThisThread = true;
    releaseTracebackContext();
    platform::exitProcess(status);
}

}  // namespace zolvex::run_control
