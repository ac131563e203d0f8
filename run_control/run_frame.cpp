#include "run_control/run_frame.h"

#include <mutex>

#include "platform/platform.h"
#include "report_output/record_writer.h"
#include "run_control/console_event.h"
#include "run_control/error_report.h"
#include "run_control/floating_point_environment.h"
#include "run_control/message_catalogue.h"
#include "run_control/traceback.h"

namespace zolvex {
namespace {

std::mutex initializationLock;
bool initialized = false;

// On the alternate stack, from the fault itself: the report starts its traceback at the
// faulting instruction and, the message being severe, ends the run.
void reportProcessorFault(platform::ProcessorFault fault, const void* faultContext) {
    reportRunTimeErrorAtFault(processorFaultMessage(fault), faultContext);
}

}  // namespace

void initializeRunTime() {
    std::lock_guard guard(initializationLock);
    if (initialized) return;
    createTracebackContext();
    platform::installConsoleEventHandler(handleConsoleEvent);
    initializeFloatingPointEnvironment();
    processorIdentity();
    consoleOutput();  // created unconnected; the first statement connects it
    initialized = true;
}

void runProgram(void (*routine)()) {
    platform::prepareProcess();
    initializeRunTime();
    initializeRunTime();  // the entry asks again just before the routine: a no-op
    platform::installProcessorFaultHandler(reportProcessorFault);
    routine();
    endRun(0);
}

}  // namespace zolvex
