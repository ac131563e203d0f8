/*
 * Tests that consoleEventDisposition reports a signal's current disposition without altering it,
 * and that installConsoleEventHandler delivers SIGINT, SIGQUIT and SIGHUP as event codes 0, 1 and
 * 2 on a thread other than the main one. Each death-test child blocks the event signals, installs
 * a handler, sends signals to itself and reports through its exit status: 40 plus the code for an
 * event on another thread, 99 on the main thread, 98 when nothing arrives within ten seconds.
 * Declined events, SIGTERM and events sent before installation are expected to kill the child by
 * the signal itself.
 */
#include "platform/posix/console_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <initializer_list>
#include <thread>

#include "platform/console_events.h"

namespace zolvex::platform {
namespace {

using namespace std::chrono_literals;

void programOwnHandler(int) {}
void programOwnInfoHandler(int, siginfo_t*, void*) {}

// Builds a plain-handler disposition with an empty mask and no flags, so SA_SIGINFO is clear,
// unlike the withInfo case.
struct sigaction dispositionWith(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    return action;
}

TEST(ConsoleEventDispositionTest, ReadsWithoutChangingIt) {
    struct sigaction withInfo {};
    withInfo.sa_sigaction = programOwnInfoHandler;
    withInfo.sa_flags = SA_SIGINFO;
    sigemptyset(&withInfo.sa_mask);
    const struct {
        int code;
        int signalNumber;
        struct sigaction disposition;
        EventDisposition expected;
    } cases[] = {
        {0, SIGINT, dispositionWith(SIG_DFL), EventDisposition::defaultAction},
        {0, SIGINT, dispositionWith(SIG_IGN), EventDisposition::ignored},
        {0, SIGINT, dispositionWith(programOwnHandler), EventDisposition::handlerFunction},
        {0, SIGINT, withInfo, EventDisposition::handlerFunction},
        {1, SIGQUIT, dispositionWith(SIG_IGN), EventDisposition::ignored},
        {1, SIGQUIT, dispositionWith(programOwnHandler), EventDisposition::handlerFunction},
        // The hang-up and the codes that are no console event consult no signal.
        {2, SIGHUP, dispositionWith(programOwnHandler), EventDisposition::defaultAction},
        {5, SIGINT, dispositionWith(programOwnHandler), EventDisposition::defaultAction},
    };
    for (const auto& c : cases) {
        struct sigaction saved {};
        // Installs the case's disposition and keeps the one it replaced.
        sigaction(c.signalNumber, &c.disposition, &saved);
        EXPECT_EQ(consoleEventDisposition(c.code), c.expected) << c.code;
        struct sigaction after {};
        // Putting the saved disposition back returns the one in force, which must still match the
        // case's handler and SA_SIGINFO bit, showing the query left it unchanged.
        sigaction(c.signalNumber, &saved, &after);
        EXPECT_EQ(after.sa_handler, c.disposition.sa_handler) << c.code;
        EXPECT_EQ(after.sa_flags & SA_SIGINFO, c.disposition.sa_flags & SA_SIGINFO) << c.code;
    }
}

// The death-test children below end through these handlers: the exit status says which
// event arrived and that it came on a thread other than the main one.
std::thread::id mainThread;

// Returns bool only to fit the handler type. _exit ends the child before any return: a SIGQUIT
// seen off the main thread exits with 41.
bool exitWithEventCode(int code) {
    _exit(std::this_thread::get_id() == mainThread ? 99 : 40 + code);
}

// Refuses every event; the tests expect the child then to be killed by the signal's default
// action.
bool declineEvent(int) {
    return false;
}

// Blocks the event signals in the calling thread before installing the handler, so the main thread
// does not take the signals that kill sends. The ten-second sleep bounds the wait, and exit status
// 98 means no handler ended the child.
[[noreturn]] void startWatchingAndWait(ConsoleEventHandler handler,
                                       std::initializer_list<int> signalsToSend) {
    mainThread = std::this_thread::get_id();
    posix::blockConsoleEventSignals();
    installConsoleEventHandler(handler);
    for (int signalNumber : signalsToSend) kill(getpid(), signalNumber);
    std::this_thread::sleep_for(10s);  // the bound: nothing arrived
    _exit(98);
}

class ConsoleSignalsDeathTest : public ::testing::Test {
  protected:
    // The threadsafe style runs each child from a fresh execution of the test binary, as the child
    // goes on to start threads.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ConsoleSignalsDeathTest, EachSignalArrivesAsItsEventOnTheEventThread) {
    const struct {
        int signalNumber;
        int code;
    } cases[] = {{SIGINT, 0}, {SIGQUIT, 1}, {SIGHUP, 2}};
    for (const auto& c : cases) {
        EXPECT_EXIT(startWatchingAndWait(exitWithEventCode, {c.signalNumber}),
                    ::testing::ExitedWithCode(40 + c.code), "")
            << c.signalNumber;
    }
}

// A continue without a stop changes nothing: the next event still arrives.
TEST_F(ConsoleSignalsDeathTest, ContinueKeepsWaiting) {
    // SIGCONT goes first; exit status 41 shows the SIGQUIT after it still arrives as code 1.
    EXPECT_EXIT(startWatchingAndWait(exitWithEventCode, {SIGCONT, SIGQUIT}),
                ::testing::ExitedWithCode(41), "");
}

// nohup and the background jobs of a script start the process with the signal ignored.
TEST_F(ConsoleSignalsDeathTest, SignalIgnoredAtStartStaysIgnored) {
    // The ignored SIGINT yields no event, so only the SIGQUIT ends the child, with 41.
    EXPECT_EXIT(
        {
            struct sigaction ignore = dispositionWith(SIG_IGN);
            sigaction(SIGINT, &ignore, nullptr);
            startWatchingAndWait(exitWithEventCode, {SIGINT, SIGQUIT});
        },
        ::testing::ExitedWithCode(41), "");
}

TEST_F(ConsoleSignalsDeathTest, DeclinedEventTakesTheSignalsDefault) {
    for (int signalNumber : {SIGINT, SIGHUP}) {
        EXPECT_EXIT(startWatchingAndWait(declineEvent, {signalNumber}),
                    ::testing::KilledBySignal(signalNumber), "")
            << signalNumber;
    }
}

TEST_F(ConsoleSignalsDeathTest, TerminationDiesOfItsSignalWithoutAnEvent) {
    // SIGTERM maps to no event code: the handler never runs and the child dies of SIGTERM.
    EXPECT_EXIT(startWatchingAndWait(exitWithEventCode, {SIGTERM}),
                ::testing::KilledBySignal(SIGTERM), "");
}

// Before the handler is installed an event gets the default handling, with no message.
TEST_F(ConsoleSignalsDeathTest, EventBeforeInstallationTakesTheDefault) {
    // The SIGINT is sent while blocked and before any handler exists; the child must die of it
    // rather than report an event.
    EXPECT_EXIT(
        {
            posix::blockConsoleEventSignals();
            kill(getpid(), SIGINT);
            startWatchingAndWait(exitWithEventCode, {});
        },
        ::testing::KilledBySignal(SIGINT), "");
}

}  // namespace
}  // namespace zolvex::platform
