// Output statements that fail, in a real process: the severe message on standard error
// with its traceback, its number as the exit status, the records ended before the
// failure on standard output and the record being built lost.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/pty_session.h"
#include "tests/support/report_lines.h"

namespace zolvex::testing {
namespace {

TEST(StatementFailure, SevereMessageEndsTheRun) {
    const struct {
        const char* scenario;
        int status;
        const char* messageLine;
        const char* standardOutput;
    } cases[] = {
        {"mismatch", 61,
         "zolvex: severe (61): format/variable-type mismatch, unit -1, file CONOUT$",
         " before\r\nended\r\n"},
        {"no-data-entry", 105,
         "zolvex: severe (105): there is no data-edit-descriptor to match a data-item in the "
         "I/O list, unit -1, file CONOUT$",
         " before\r\n\r\n\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scenario);
        PtyOptions options;
        options.arguments = {c.scenario};
        PipedSession run(STATEMENT_FAILURE_PROGRAM, options);
        ASSERT_TRUE(run.session.started()) << run.session.failure();
        const auto status = run.session.waitForExit(10s);
        const std::string records = readAll(run.output.readEnd, 5s);
        const std::string report = readAll(run.errors.readEnd, 5s);

        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(*status, (ExitStatus{true, c.status}));
        EXPECT_EQ(records, c.standardOutput);

        const std::vector<std::string> lines = splitCrLfLines(report);
        ASSERT_GE(lines.size(), 3u) << report;
        EXPECT_EQ(lines[0], c.messageLine);
        EXPECT_EQ(lines[1], tracebackHeader);
        EXPECT_EQ(report.substr(report.size() - 2), "\r\n");
    }
}

}  // namespace
}  // namespace zolvex::testing
