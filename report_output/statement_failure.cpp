#include "report_output/statement_failure.h"

#include "run_control/error_report.h"

namespace zolvex {

void reportStatementFailure(const Status& failure, const RecordWriter& unit) {
    // Messages without "unit %d, file %s" (41) ignore the inserts.
    reportRunTimeError(failure.message, {unit.unitNumber(), unit.unitName()}, failure.osErrorCode);
}

}  // namespace zolvex
