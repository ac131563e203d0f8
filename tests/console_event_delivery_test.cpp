#include "platform/posix/console_event_delivery.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <thread>

#include "platform/console_event_delivery.h"
#include "tests/support/process_state.h"

namespace zolvex::platform {
namespace {

using namespace std::chrono_literals;

void programOwnHandler(int) {}
void programOwnInfoHandler(int, siginfo_t*, void*) {}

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
        sigaction(c.signalNumber, &c.disposition, &saved);
        EXPECT_EQ(consoleEventDisposition(c.code), c.expected) << c.code;
        struct sigaction after {};
        sigaction(c.signalNumber, &saved, &after);
        EXPECT_EQ(after.sa_handler, c.disposition.sa_handler) << c.code;
        EXPECT_EQ(after.sa_flags & SA_SIGINFO, c.disposition.sa_flags & SA_SIGINFO) << c.code;
    }
}

// The death-test children below end through these handlers: the exit status says which
// event arrived and that it came on a thread other than the main one.
std::thread::id mainThread;

bool exitWithEventCode(int code) {
    _exit(std::this_thread::get_id() == mainThread ? 99 : 40 + code);
}

bool declineEvent(int) {
    return false;
}

// afterInstallation runs once the handler is in place, before the signals are sent.
[[noreturn]] void startWatchingAndWait(ConsoleEventHandler handler,
                                       std::initializer_list<int> signalsToSend,
                                       const std::function<void()>& afterInstallation = {}) {
    mainThread = std::this_thread::get_id();
    posix::blockConsoleEventSignals();
    installConsoleEventHandler(handler);
    if (afterInstallation) afterInstallation();
    for (int signalNumber : signalsToSend) kill(getpid(), signalNumber);
    std::this_thread::sleep_for(10s);  // the bound: nothing arrived
    _exit(98);
}

class ConsoleEventsDeathTest : public ::testing::Test {
  protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ConsoleEventsDeathTest, EachSignalArrivesAsItsEventOnTheEventThread) {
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
TEST_F(ConsoleEventsDeathTest, ContinueKeepsWaiting) {
    EXPECT_EXIT(startWatchingAndWait(exitWithEventCode, {SIGCONT, SIGQUIT}),
                ::testing::ExitedWithCode(41), "");
}

// nohup and the background jobs of a script start the process with the signal ignored.
TEST_F(ConsoleEventsDeathTest, SignalIgnoredAtStartStaysIgnored) {
    EXPECT_EXIT(
        {
            struct sigaction ignore = dispositionWith(SIG_IGN);
            sigaction(SIGINT, &ignore, nullptr);
            startWatchingAndWait(exitWithEventCode, {SIGINT, SIGQUIT});
        },
        ::testing::ExitedWithCode(41), "");
}

TEST_F(ConsoleEventsDeathTest, DeclinedEventTakesTheSignalsDefault) {
    for (int signalNumber : {SIGINT, SIGHUP}) {
        EXPECT_EXIT(startWatchingAndWait(declineEvent, {signalNumber}),
                    ::testing::KilledBySignal(signalNumber), "")
            << signalNumber;
    }
}

TEST_F(ConsoleEventsDeathTest, TerminationDiesOfItsSignalWithoutAnEvent) {
    EXPECT_EXIT(startWatchingAndWait(exitWithEventCode, {SIGTERM}),
                ::testing::KilledBySignal(SIGTERM), "");
}

void programOwnHandlerThatExits(int signalNumber);
void programOwnInfoHandlerThatExits(int signalNumber, siginfo_t*, void*);

// The platform only reads the disposition: the program's handler is still in place.
bool stillInPlace(int signalNumber) {
    struct sigaction current {};
    sigaction(signalNumber, nullptr, &current);
    return (current.sa_flags & SA_SIGINFO) != 0
               ? current.sa_sigaction == programOwnInfoHandlerThatExits
               : current.sa_handler == programOwnHandlerThatExits;
}

// The program's own handlers: 60 when one runs off the main thread, still in place.
[[noreturn]] void exitFromProgramHandler(int signalNumber) {
    _exit(std::this_thread::get_id() == mainThread ? 99 : stillInPlace(signalNumber) ? 60 : 61);
}
void programOwnHandlerThatExits(int signalNumber) {
    exitFromProgramHandler(signalNumber);
}
void programOwnInfoHandlerThatExits(int signalNumber, siginfo_t*, void*) {
    exitFromProgramHandler(signalNumber);
}

// The disposition a signal has when it comes, set after the handler was installed,
// decides who gets it: a handler function of the program's own takes the interrupt or
// the quit signal in place of the event; the default and the ignore dispositions leave the
// event to the handler; the hang-up is the console closed whatever its disposition.
TEST_F(ConsoleEventsDeathTest, DispositionWhenTheSignalComesDecidesWhoGetsIt) {
    struct sigaction withInfo {};
    withInfo.sa_sigaction = programOwnInfoHandlerThatExits;
    withInfo.sa_flags = SA_SIGINFO;
    sigemptyset(&withInfo.sa_mask);
    const struct {
        const char* name;
        int signalNumber;
        struct sigaction disposition;
        int status;  // 40 + the event's code: the event; 60: the program's handler
    } cases[] = {
        {"own handler, SIGINT", SIGINT, dispositionWith(programOwnHandlerThatExits), 60},
        {"own handler, SIGQUIT", SIGQUIT, dispositionWith(programOwnHandlerThatExits), 60},
        {"own handler with information, SIGINT", SIGINT, withInfo, 60},
        {"ignored, SIGINT", SIGINT, dispositionWith(SIG_IGN), 40},
        {"ignored, SIGQUIT", SIGQUIT, dispositionWith(SIG_IGN), 41},
        {"own handler, SIGHUP", SIGHUP, dispositionWith(programOwnHandlerThatExits), 42},
    };
    for (const auto& c : cases) {
        EXPECT_EXIT(
            startWatchingAndWait(exitWithEventCode, {c.signalNumber},
                                 [&] { sigaction(c.signalNumber, &c.disposition, nullptr); }),
            ::testing::ExitedWithCode(c.status), "")
            << c.name;
    }
}

// One console event is delivered in the process: once one is claimed (the keystroke wait
// found the console gone), a hang-up or an interrupt that comes with it delivers nothing.
TEST_F(ConsoleEventsDeathTest, ClaimedEventIsTheOnlyOne) {
    for (int signalNumber : {SIGHUP, SIGINT}) {
        EXPECT_EXIT(
            {
                mainThread = std::this_thread::get_id();
                posix::blockConsoleEventSignals();
                installConsoleEventHandler(exitWithEventCode);
                if (!claimConsoleEvent()) _exit(70);
                if (claimConsoleEvent()) _exit(71);
                const zolvex::testing::SignalMark beforeTheSignal(getpid());
                kill(getpid(), signalNumber);
                _exit(beforeTheSignal.dealtWith() ? 0 : 72);
            },
            ::testing::ExitedWithCode(0), "")
            << signalNumber;
    }
}

// Before the handler is installed an event gets the default handling, with no message.
TEST_F(ConsoleEventsDeathTest, EventBeforeInstallationTakesTheDefault) {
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
