#include "run_control/run_end.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/process.h"
#include "report_output/console_output.h"
#include "run_control/traceback.h"

namespace zolvex::run_control {

namespace {

std::atomic_flag closingDown = ATOMIC_FLAG_INIT;

[[noreturn]] void waitForTheEnd() {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

}  // namespace

[[noreturn]] void endRun(int status) {
    // The first thread here decides the status; any other waits for the process to end
    // under it, so the context is released and the unit closed once.
    if (closingDown.test_and_set()) waitForTheEnd();
    releaseTracebackContext();
    // Never waits: a unit whose statement another thread is in the middle of is
    // skipped, and what that statement has not written yet is never written.
    (void)report_output::consoleOutput().tryClose();
    platform::exitProcess(status);
}

}  // namespace zolvex::run_control
