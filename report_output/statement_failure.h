// The one way a failed output statement reaches the run-time error report. The report
// lives in the run control, a layer above this one, so the run control hands its
// reporter down at start-up.
#pragma once

#include "report_output/record_writer.h"
#include "report_output/status.h"

namespace zolvex::report_output {

// Reports a failure's message with the unit's number and name as its inserts and the
// platform error code that came with it. Every statement failure is severe: a reporter
// does not return.
using StatementFailureReporter = void (*)(const Status& failure, int unitNumber,
                                          const char* unitName);

void setStatementFailureReporter(StatementFailureReporter reporter);

// Hands the failure to the reporter. Before one is set, the process ends with the
// message number as its status, reporting nothing: a failure is never lost as success.
[[noreturn]] void reportStatementFailure(const Status& failure, const RecordWriter& unit);

}  // namespace zolvex::report_output
