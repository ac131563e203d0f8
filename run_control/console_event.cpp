#include "run_control/console_event.h"

#include "platform/console_events.h"
#include "report_output/message_numbers.h"
#include "run_control/error_report.h"
#include "run_control/run_end.h"

namespace zolvex::run_control {
namespace {

// A handler function registered for the event's signal takes precedence; the default
// and the ignore dispositions leave the event to this handler.
bool signalHasOwnHandler(int eventCode) {
    return platform::consoleEventDisposition(eventCode) ==
           platform::EventDisposition::handlerFunction;
}

}  // namespace

std::string_view consoleEventName(int eventCode) {
    switch (eventCode) {
        case 0:
            return "control-C";
        case 1:
            return "control-BREAK";
        case 2:
            return "window-CLOSE";
        default:
            return {};
    }
}

bool handleConsoleEvent(int eventCode) {
    switch (eventCode) {
        case 0:
        case 1:
            if (signalHasOwnHandler(eventCode)) return false;
            break;
        case 2:
            break;
        default:
            return false;  // logoff, shutdown and the like: the platform's own handling
    }
    // Severity error: the report returns after the message line and this thread's
    // traceback; the main thread is neither told nor waited for.
    reportRunTimeError(report_output::message::consoleEvent, {consoleEventName(eventCode)});
    endRun(eventCode);
}

platform::ConsoleEventReports consoleEventReportsWithoutThread() {
    static char areas[3][256];
    platform::ConsoleEventReports reports;
    for (int code = 0; code < 3; ++code) {
        reports.byEventCode[code] =
            composeUnwalkedReport(report_output::message::consoleEvent, {consoleEventName(code)},
                                  areas[code], sizeof areas[code]);
    }
    return reports;
}

}  // namespace zolvex::run_control
