#include "run_control/console_event_handler.h"

#include "platform/console_event_delivery.h"
#include "platform/process.h"
#include "run_control/error_report.h"
#include "run_control/run_control_messages.h"
#include "run_control/run_end.h"

namespace zolvex::run_control {
namespace {

using platform::ConsoleEventCode::consoleClosed;

// Severity error: the report returns after the message line and this thread's traceback;
// the main thread is neither told nor waited for.
[[noreturn]] void endRunByEvent(int eventCode) {
    reportRunTimeError(message::consoleEvent, {consoleEventName(eventCode)});
    endRun(eventCode);
}

}  // namespace

std::string_view consoleEventName(int eventCode) {
    switch (eventCode) {
        case platform::ConsoleEventCode::interruptKey:
            return "control-C";
        case platform::ConsoleEventCode::breakKey:
            return "control-BREAK";
        case consoleClosed:
            return "window-CLOSE";
        default:
            return {};
    }
}

bool handleConsoleEvent(int eventCode) {
    // Logoff, shutdown and the like: the platform's own handling.
    if (consoleEventName(eventCode).empty()) return false;
    endRunByEvent(eventCode);
}

void handleConsoleGone() {
    if (!platform::claimConsoleEvent()) platform::awaitProcessEnd();
    endRunByEvent(consoleClosed);
}

platform::ConsoleEventReports consoleEventReportsWithoutThread() {
    static char areas[platform::ConsoleEventCode::count][256];
    platform::ConsoleEventReports reports;
    for (int code = 0; code < platform::ConsoleEventCode::count; ++code) {
        reports.byEventCode[code] = composeUnwalkedReport(
            message::consoleEvent, {consoleEventName(code)}, areas[code], sizeof areas[code]);
    }
    return reports;
}

}  // namespace zolvex::run_control
