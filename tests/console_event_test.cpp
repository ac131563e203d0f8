#include "run_control/console_event.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace zolvex::run_control {
namespace {

TEST(ConsoleEventTest, NamesTheThreeEvents) {
    const struct {
        int code;
        std::string_view name;
    } cases[] = {
        {0, "control-C"}, {1, "control-BREAK"}, {2, "window-CLOSE"}, {3, ""}, {5, ""}, {-1, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(consoleEventName(c.code), c.name) << c.code;
}

// Logoff (5), shutdown (6) and anything unknown go to the platform's own handling: the
// handler returns without a word (were it to report, the test would end here).
TEST(ConsoleEventTest, OtherCodesAreLeftToThePlatform) {
    for (int code : {-1, 3, 4, 5, 6, 1000}) EXPECT_FALSE(handleConsoleEvent(code)) << code;
}

void programOwnHandler(int) {}

// A handler function of the program's own for the event's signal gets the event.
TEST(ConsoleEventTest, ProgramHandlerOfTheSignalTakesTheEvent) {
    const struct {
        int code;
        int signalNumber;
    } cases[] = {{0, SIGINT}, {1, SIGQUIT}};
    for (const auto& c : cases) {
        auto previous = std::signal(c.signalNumber, programOwnHandler);
        EXPECT_FALSE(handleConsoleEvent(c.code)) << c.code;
        // The disposition was only read: the program's handler is still in place.
        EXPECT_EQ(std::signal(c.signalNumber, previous), programOwnHandler) << c.code;
    }
}

struct EndingCase {
    int code;
    int signalNumber;  // its disposition is set to `disposition` first; 0: none
    void (*disposition)(int);
    const char* message;
};

class ConsoleEventEndTest : public ::testing::TestWithParam<EndingCase> {};

// Default and ignore dispositions both leave the event to the handler; the hang-up
// consults no signal at all, so even a handler function of the program's does not
// keep it from ending the run.
TEST_P(ConsoleEventEndTest, ReportsAndEndsWithTheCode) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const EndingCase& c = GetParam();
    EXPECT_EXIT(
        {
            if (c.signalNumber != 0) std::signal(c.signalNumber, c.disposition);
            handleConsoleEvent(c.code);
        },
        ::testing::ExitedWithCode(c.code), std::string("^zolvex: error \\(200\\): ") + c.message);
}

std::string caseName(const ::testing::TestParamInfo<EndingCase>& info) {
    const EndingCase& c = info.param;
    const char* disposition = c.disposition == SIG_DFL   ? "Default"
                              : c.disposition == SIG_IGN ? "Ignored"
                                                         : "OwnHandler";
    return "Code" + std::to_string(c.code) + disposition;
}

INSTANTIATE_TEST_SUITE_P(
    Events, ConsoleEventEndTest,
    ::testing::Values(
        EndingCase{0, SIGINT, SIG_DFL, "program aborting due to control-C event\r\n"},
        EndingCase{0, SIGINT, SIG_IGN, "program aborting due to control-C event\r\n"},
        EndingCase{1, SIGQUIT, SIG_DFL, "program aborting due to control-BREAK event\r\n"},
        EndingCase{1, SIGQUIT, SIG_IGN, "program aborting due to control-BREAK event\r\n"},
        EndingCase{2, 0, SIG_DFL, "program aborting due to window-CLOSE event\r\n"},
        EndingCase{2, SIGHUP, programOwnHandler, "program aborting due to window-CLOSE event\r\n"}),
    caseName);

}  // namespace
}  // namespace zolvex::run_control
