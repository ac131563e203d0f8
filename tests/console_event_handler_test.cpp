#include "run_control/console_event_handler.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/console_event_delivery.h"
#include "run_control/key_wait.h"
#include "run_control/traceback.h"
#include "tests/support/child_process.h"
#include "tests/support/process_state.h"
#include "tests/support/report_lines.h"

namespace zolvex::run_control {
namespace {

using testing::ChildOutcome;
using testing::isTracebackRow;
using testing::runInChild;
using testing::splitCrLfLines;
using testing::tracebackHeader;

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

struct EndingCase {
    int code;
    int signalNumber;  // its disposition is set to `disposition` first; 0: none
    void (*disposition)(int);
    const char* message;
};

class ConsoleEventEndTest : public ::testing::TestWithParam<EndingCase> {};

// Who gets a signal is the platform's decision, made before it hands the event over
// (tests/console_event_delivery_test.cpp): whatever the signal's disposition then, an event
// handed over ends the run.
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

// The keystroke wait of a process whose controlling terminal hangs up while the hang-up
// signal is ignored (nohup): the child takes a new pseudo-terminal as its controlling
// terminal, the wait looks at it once, and the test's side of it is then closed.
void waitOnATerminalThatHangsUp(const std::function<void()>& afterTheHangUp) {
    createTracebackContext();
    std::signal(SIGHUP, SIG_IGN);
    int master = -1, terminal = -1;
    if (openpty(&master, &terminal, nullptr, nullptr, nullptr) != 0) _exit(90);
    if (setsid() < 0 || ioctl(terminal, TIOCSCTTY, 0) != 0) _exit(91);
    if (keyWaiting()) _exit(92);
    close(master);
    afterTheHangUp();
}

// The report on the thread that found the terminal gone, with its walked traceback.
TEST(ConsoleEventTest, TerminalGoneUnderTheWaitIsTheConsoleClosed) {
    const ChildOutcome outcome = runInChild([] {
        waitOnATerminalThatHangsUp([] {
            keyWaiting();
            _exit(93);  // the wait went on
        });
    });
    EXPECT_TRUE(outcome.exited) << "signal " << outcome.code;
    EXPECT_EQ(outcome.code, 2);
    const std::vector<std::string> lines = splitCrLfLines(outcome.standardError);
    ASSERT_GE(lines.size(), 3u) << outcome.standardError;
    EXPECT_EQ(lines[0], "zolvex: error (200): program aborting due to window-CLOSE event");
    EXPECT_EQ(lines[1], tracebackHeader);
    EXPECT_EQ(lines[2].substr(0, 19), "console_event_han  ");  // the Image column holds 17
    for (std::size_t row = 2; row < lines.size(); ++row) {
        EXPECT_TRUE(isTracebackRow(lines[row])) << lines[row];
    }
}

// One console event is delivered in the process: while another (the hang-up's own, on the
// event thread) is under way, the wait that finds the terminal gone reports nothing, and
// neither returns nor goes on looking: it sleeps until that event ends the run.
TEST(ConsoleEventTest, TerminalGoneWhileAnotherEventIsDeliveredLeavesTheEndToIt) {
    const ChildOutcome outcome = runInChild([] {
        waitOnATerminalThatHangsUp([] {
            if (!platform::claimConsoleEvent()) _exit(94);
            std::atomic<pid_t> waiter{0};
            std::thread([&] {
                waiter = gettid();
                keyWaiting();
                _exit(93);
            }).detach();
            const bool asleep = testing::waitUntil(
                [&] { return waiter != 0 && testing::processState(getpid(), waiter) == 'S'; });
            _exit(asleep ? 0 : 95);
        });
    });
    EXPECT_TRUE(outcome.exited) << "signal " << outcome.code;
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(outcome.standardError, "");
}

}  // namespace
}  // namespace zolvex::run_control
