// verify-digits' progress line: what it says, and that it shows only on a terminal and
// is gone before the summary.
#include "progress_line/progress_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/pty_session.h"

namespace zolvex::testing {
namespace {

using progress_line::describeProgress;

TEST(ProgressLine, SaysTheShareTheRateAndTheTimeLeft) {
    const struct {
        std::uint64_t done, total;
        double seconds;
        const char* line;
    } cases[] = {
        {0, 4294967296, 0, "  0.0%  0 of 4294967296 values"},
        {1000000, 4000000, 10, " 25.0%  1000000 of 4000000 values  100.0 k/s  30 s left"},
        {2000000, 254000000, 2, "  0.8%  2000000 of 254000000 values  1.0 M/s  4 min 12 s left"},
        {1000000, 1000000000, 10,
         "  0.1%  1000000 of 1000000000 values  100.0 k/s  2 h 46 min left"},
        // The time left is rounded to whole seconds before its unit is chosen.
        {2, 5, 1, " 40.0%  2 of 5 values  2/s  2 s left"},                // 1.5 s
        {10, 606, 1, "  1.7%  10 of 606 values  10/s  1 min 00 s left"},  // 59.6 s
        {2, 7201, 1, "  0.0%  2 of 7201 values  2/s  1 h 00 min left"},   // 3599.5 s
        {5, 5, 1, "100.0%  5 of 5 values  5/s"},
        {30, 60, 0.05, " 50.0%  30 of 60 values"},  // too early for a rate
    };
    for (const auto& c : cases) {
        EXPECT_EQ(describeProgress(c.done, c.total, std::chrono::duration<double>(c.seconds)),
                  c.line);
    }
}

// On a terminal of each width the line keeps what fits in all but the last column,
// dropping the rate first, then the time left, then the counts.
TEST(ProgressLine, FitsTheTerminalsWidth) {
    const std::string full = "  0.8%  2000000 of 254000000 values  1.0 M/s  4 min 12 s left";
    const std::string withoutRate = "  0.8%  2000000 of 254000000 values  4 min 12 s left";
    const std::string counts = "  0.8%  2000000 of 254000000 values";
    const struct {
        std::size_t width;
        std::string line;
    } cases[] = {
        {progress_line::unknownWidth, full},
        {200, full},
        {62, full},         // the last column left free
        {61, withoutRate},  // one short: the rate goes first
        {53, withoutRate},
        {52, counts},
        {36, counts},
        {35, "0.8%"},
        {5, "0.8%"},
        {4, "0.8"},
        {1, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(describeProgress(2000000, 254000000, 2s, c.width), c.line) << c.width;
    }
    // Whatever the state, no width gets a line that reaches its last column.
    for (std::size_t width = 1; width <= 80; ++width) {
        for (const std::uint64_t done : {0ull, 1ull, 4294967295ull, 4294967296ull}) {
            EXPECT_LT(describeProgress(done, 4294967296, 3725s, width).size(), width)
                << done << " at " << width;
        }
    }
}

const std::string verifyDigits = VERIFY_DIGITS;

// The summary verify-digits ends with, for `count` binary64 values.
std::string summaryOf(const std::string& screen) {
    const auto start = screen.rfind("binary64: ");
    return start == std::string::npos ? "" : screen.substr(start);
}

// What was drawn between carriage returns before the summary.
std::vector<std::string> drawingsBefore(const std::string& screen, const std::string& summary) {
    std::vector<std::string> drawings;
    std::istringstream before(screen.substr(0, screen.size() - summary.size()));
    for (std::string drawing; std::getline(before, drawing, '\r');) {
        if (!drawing.empty()) drawings.push_back(drawing);
    }
    return drawings;
}

TEST(ProgressLine, ShownOnATerminalAndErasedBeforeTheSummary) {
    PtyOptions options;
    options.arguments = {"binary64", "2000"};
    PtySession session(verifyDigits, options);
    ASSERT_TRUE(session.started()) << session.failure();
    const auto status = session.waitForExit(60s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, (ExitStatus{true, 0}));
    const std::string& screen = session.screen();
    const std::string summary = summaryOf(screen);
    ASSERT_NE(summary, "") << screen;
    EXPECT_EQ(summary.rfind("binary64: 2000 values, ", 0), 0u) << screen;

    // Each drawing, between carriage returns, covers the line: the first shows the
    // start, the last blanks what was there, and the summary then writes over it.
    const std::vector<std::string> drawings = drawingsBefore(screen, summary);
    ASSERT_GE(drawings.size(), 2u) << screen;
    EXPECT_EQ(drawings.front(), "  0.0%  0 of 2000 values");
    const std::string& lastShown = drawings[drawings.size() - 2];
    EXPECT_EQ(drawings.back(), std::string(lastShown.find_last_not_of(' ') + 1, ' ')) << screen;
    EXPECT_EQ(screen.substr(screen.size() - summary.size() - 1, 1), "\r") << screen;
}

// The width comes from the terminal itself: on a narrow one no drawing, blanks
// included, reaches the last column.
TEST(ProgressLine, NeverWiderThanTheTerminal) {
    PtyOptions options;
    options.arguments = {"binary64", "2000"};
    options.columns = 20;
    PtySession session(verifyDigits, options);
    ASSERT_TRUE(session.started()) << session.failure();
    ASSERT_TRUE(session.waitForExit(60s).has_value());
    const std::string& screen = session.screen();
    const std::string summary = summaryOf(screen);
    ASSERT_NE(summary, "") << screen;
    const std::vector<std::string> drawings = drawingsBefore(screen, summary);
    ASSERT_GE(drawings.size(), 2u) << screen;
    EXPECT_EQ(drawings.front(), "0.0%");
    for (const auto& drawing : drawings) EXPECT_LE(drawing.size(), 19u) << drawing;
}

// Resizes the terminal a running program has on its standard error, as a user dragging
// the window's edge does.
bool resizeTerminal(pid_t program, unsigned short columns) {
    const std::string terminalPath = "/proc/" + std::to_string(program) + "/fd/2";
    const int terminal = open(terminalPath.c_str(), O_RDWR | O_NOCTTY);
    if (terminal < 0) return false;
    winsize size{};
    size.ws_row = 24;
    size.ws_col = columns;
    const bool resized = ioctl(terminal, TIOCSWINSZ, &size) == 0;
    close(terminal);
    return resized;
}

// A terminal narrowed during the run: the next drawing fits the new width, blanks
// included, though the line it covers was drawn for the old one.
TEST(ProgressLine, FollowsATerminalNarrowedDuringTheRun) {
    PtyOptions options;
    options.arguments = {"binary64", "1000000000000000000"};  // far more than the test waits
    options.columns = 100;
    PtySession session(verifyDigits, options);
    ASSERT_TRUE(session.started()) << session.failure();
    ASSERT_TRUE(session.waitForScreen("\r  0.0%  0 of 1000000000000000000 values\r", 20s))
        << session.screen();
    ASSERT_TRUE(resizeTerminal(session.pid(), 20));
    // At 20 columns the share alone, padded over the wide line up to the 19th column.
    EXPECT_TRUE(session.waitForScreen("\r0.0%" + std::string(15, ' ') + "\r", 10s))
        << session.screen();
}

TEST(ProgressLine, NothingOnStandardErrorThatIsNoTerminal) {
    PipedSession run(verifyDigits, [] {
        PtyOptions options;
        options.arguments = {"binary64", "2000"};
        return options;
    }());
    ASSERT_TRUE(run.session.started()) << run.session.failure();
    const std::string output = readAll(run.output.readEnd, 60s);
    const std::string errors = readAll(run.errors.readEnd, 5s);
    ASSERT_TRUE(run.session.waitForExit(5s).has_value());
    EXPECT_EQ(errors, "");
    EXPECT_EQ(output.rfind("binary64: 2000 values, ", 0), 0u) << output;
}

}  // namespace
}  // namespace zolvex::testing
