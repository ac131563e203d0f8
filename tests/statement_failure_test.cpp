// How a failed output statement reaches the error report: through the reporter that the
// run control hands down at start-up, and, before one is handed down, straight to the
// end of the process with the message number as its status. Each case runs in a child.
#include "report_output/statement_failure.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "tests/support/captured_records.h"
#include "tests/support/child_process.h"

namespace zolvex::report_output {
namespace {

using testing::CapturedUnit;
using testing::ChildOutcome;
using testing::runInChild;

constexpr int diskFull = 28;  // the platform error code the failure carries

// The reporter a test hands down: it says what it got and ends the child with 99.
[[noreturn]] void reportToStandardError(const Status& failure, int unitNumber,
                                        const char* unitName) {
    std::fprintf(stderr, "%d %d %d %s", failure.messageNumber, failure.osErrorCode, unitNumber,
                 unitName);
    std::fflush(stderr);
    std::_Exit(99);
}

// A statement on a captured unit whose first write fails with message 38.
void failOneStatement() {
    CapturedUnit captured;
    captured.device.failWriteOf(0, Status::failure(38, diskFull));
    Statement statement(captured.unit);
    if (!statement.begun().ok()) std::_Exit(90);
    const Status status = statement.endStatement();
    if (status.ok()) std::_Exit(91);
    reportStatementFailure(status, captured.unit);
}

TEST(StatementFailure, GoesToTheReporterHandedDownWithTheUnitAndTheSystemError) {
    const ChildOutcome outcome = runInChild([] {
        setStatementFailureReporter(reportToStandardError);
        failOneStatement();
    });
    EXPECT_EQ(outcome, (testing::ExitStatus{true, 99}));
    EXPECT_EQ(outcome.standardError, "38 28 -1 CONOUT$");
}

TEST(StatementFailure, WithoutAReporterEndsTheProcessWithTheMessageNumber) {
    const ChildOutcome outcome = runInChild(failOneStatement);
    EXPECT_EQ(outcome, (testing::ExitStatus{true, 38}));
    EXPECT_EQ(outcome.standardError, "");
}

}  // namespace
}  // namespace zolvex::report_output
