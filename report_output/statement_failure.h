// The one way a failed output statement reaches the run-time error report.
#pragma once

#include "report_output/record_writer.h"
#include "report_output/status.h"

namespace zolvex {

// Reports the failure's message with the unit's number and name as its inserts and the
// platform error code that came with it. A severe message (every statement failure is
// one) does not return.
void reportStatementFailure(const Status& failure, const RecordWriter& unit);

}  // namespace zolvex
