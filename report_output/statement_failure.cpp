/*
 * Holds the run control's reporter in an atomic and hands each statement failure to it; with none
 * set, or should it return, the process exits with the message number.
 */
#include "report_output/statement_failure.h"

#include <atomic>

#include "platform/process.h"

namespace zolvex::report_output {

namespace {

std::atomic<StatementFailureReporter> failureReporter{nullptr};

}  // namespace

void setStatementFailureReporter(StatementFailureReporter reporter) {
    failureReporter.store(reporter);
}

void reportStatementFailure(const Status& failure, const RecordWriter& unit) {
    if (const StatementFailureReporter reporter = failureReporter.load()) {
        reporter(failure, unit.unitNumber(), unit.unitName());
    }
    platform::exitProcess(failure.messageNumber);
}

}  // namespace zolvex::report_output
