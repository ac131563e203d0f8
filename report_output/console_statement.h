// One output statement on the console output unit: the statement runs on the unit, and
// its failure goes to the run-time error report, which ends the run. Both kinds of
// statement reach the console through here.
#pragma once

#include "report_output/console_output.h"
#include "report_output/record_writer.h"
#include "report_output/statement_failure.h"
#include "report_output/status.h"

namespace zolvex::report_output {

// Runs `statement(unit)`, a Status-returning statement on a unit, on the console unit.
template <typename StatementOnUnit>
void runOnConsoleOutput(const StatementOnUnit& statement) {
    RecordWriter& unit = consoleOutput();
    if (const Status status = statement(unit); !status.ok()) reportStatementFailure(status, unit);
}

}  // namespace zolvex::report_output
