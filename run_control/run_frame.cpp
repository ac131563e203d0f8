#include "run_control/run_frame.h"

#include "platform/console_event_delivery.h"
#include "platform/lock.h"
#include "platform/process.h"
#include "platform/processor_faults.h"
#include "report_output/console_output.h"
#include "report_output/statement_failure.h"
#include "run_control/console_event_handler.h"
#include "run_control/error_report.h"
#include "run_control/floating_point_environment.h"
#include "run_control/message_catalogue.h"
#include "run_control/run_end.h"
#include "run_control/traceback.h"

namespace zolvex::run_control {

namespace {

constinit platform::Lock initializationLock;
bool initialized = false;

// On the alternate stack, from the fault itself: the report starts its traceback at the
// faulting instruction and, the message being severe, ends the run.
void reportProcessorFault(platform::ProcessorFault fault, const void* faultContext) {
    reportRunTimeErrorAtFault(processorFaultMessage(fault), faultContext);
}

}  // namespace

void initializeRunTime() {
    platform::LockHold hold(initializationLock);
    if (initialized) return;
    createTracebackContext();
    platform::installConsoleEventHandler(handleConsoleEvent, consoleEventReportsWithoutThread());
    report_output::setStatementFailureReporter(reportFailedStatement);
    initializeFloatingPointEnvironment();
    processorIdentity();
    report_output::consoleOutput();  // created unconnected; the first statement connects it
    initialized = true;
}

void runProgram(void (*routine)()) {
    platform::prepareProcess();
    initializeRunTime();
    // The entry requests initialization a second time just before the routine
    // (doc/compatibility.md): a repeat request must find the flag set and return at
    // once, and the call keeps that contract exercised on every run.
    initializeRunTime();
    platform::installProcessorFaultHandler(reportProcessorFault);
    routine();
    endRun(0);
}

}  // namespace zolvex::run_control
