// The console events of the real program, typed into a pseudo-terminal as a person
// types them: the interrupt and break keys, the terminal hung up, Ctrl-Z, SIGTERM and
// every other signal that ends or stops a process, with and without the thread that
// receives the events.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/child_setup.h"
#include "tests/support/process_state.h"
#include "tests/support/program_under_test.h"
#include "tests/support/pty_session.h"
#include "tests/support/report_lines.h"

namespace zolvex::testing {
namespace {

const std::string rootsProgram = rootsUnderTest(ROOTS_PROGRAM);
const std::string earlyEventProgram = EARLY_EVENT_PROGRAM;
const std::string jobControlShell = JOB_CONTROL_SHELL;

bool keyWaitModeOn(PtySession& session) {
    return (session.terminalMode().localFlags & ICANON) == 0;
}

// The mode a terminal has before any program changes it.
TerminalModeSnapshot untouchedTerminalMode() {
    PtySession probe("/bin/true");
    probe.waitForExit();
    return probe.terminalMode();
}

// The wait's mode on top of the user's: no line editing, no echo, no output flow control.
TerminalModeSnapshot keyWaitModeOver(TerminalModeSnapshot userMode) {
    userMode.localFlags &= ~static_cast<unsigned long>(ICANON | ECHO);
    userMode.inputFlags &= ~static_cast<unsigned long>(IXON);
    return userMode;
}

bool modeBecomes(PtySession& session, const TerminalModeSnapshot& expected) {
    return waitUntil([&] { return session.terminalMode() == expected; });
}

// The shell's options, then roots.
PtyOptions underJobControl(std::vector<std::string> shellOptions = {}) {
    PtyOptions options;
    options.arguments = std::move(shellOptions);
    options.arguments.push_back(rootsProgram);
    return options;
}

// The job's wait has begun in the foreground: its mode is over the untouched one, and
// the thread that receives its signals waits for them.
bool waitBegun(PtySession& session, const TerminalModeSnapshot& untouched) {
    if (!session.started() || !session.waitForScreen("Apasa orice tasta") ||
        !modeBecomes(session, keyWaitModeOver(untouched))) {
        return false;
    }
    const auto children = childrenOf(session.pid());
    return otherThreadsAsleep(children.empty() ? session.pid() : children.front());
}

// How a test stops the job: Ctrl-Z typed, or a signal sent to the foreground job as
// `kill -STOP PID` does. True once the shell has seen the job stop.
struct JobStop {
    const char* name;
    int signalNumber;  // 0: Ctrl-Z
};

bool stopTheJob(PtySession& session, const JobStop& stop) {
    const std::size_t shownBefore = session.screen().size();
    if (stop.signalNumber == 0) {
        session.type("\x1a");
    } else if (kill(-session.foregroundProcessGroup(), stop.signalNumber) != 0) {
        return false;
    }
    return session.waitForScreen("[job stopped]", 30s, shownBefore);
}

// A key typed into the wait ends the run with status 0 and the terminal in `modeAfter`.
void expectKeyEndsTheRun(PtySession& session, const TerminalModeSnapshot& modeAfter) {
    session.type("k");
    auto status = session.waitForExit();
    ASSERT_TRUE(status.has_value()) << "the key did not end the wait";
    EXPECT_EQ(*status, (ExitStatus{true, 0}));
    EXPECT_EQ(session.terminalMode(), modeAfter);
}

// A normal run's standard output: the report, with the key typed ahead.
const std::string& normalReport() {
    static const std::string report = [] {
        Pipe output;
        PtyOptions options;
        options.standardOutput = output.writeEnd;
        options.typeAhead = "k";
        PtySession session(rootsProgram, options);
        output.closeWrite();
        std::string text = readAll(output.readEnd);
        session.waitForExit();
        return text;
    }();
    return report;
}

// Exactly the message line of the event, the traceback header and one row per frame,
// the first a frame of the program itself; every line ends with CR LF and with nothing
// else.
void expectEventReport(const std::string& text, const std::string& eventName,
                       const std::string& program) {
    std::vector<std::string> lines = splitCrLfLines(text);
    ASSERT_GE(lines.size(), 3u) << text;
    EXPECT_TRUE(text.ends_with("\r\n")) << "text after the last CR LF";
    EXPECT_EQ(lines[0], "zolvex: error (200): program aborting due to " + eventName + " event");
    EXPECT_EQ(lines[1], tracebackHeader);
    std::string image = std::filesystem::path(program).filename().string().substr(0, 17);
    EXPECT_EQ(lines[2].substr(0, 19), image + std::string(19 - image.size(), ' '));
    for (std::size_t row = 2; row < lines.size(); ++row) {
        EXPECT_TRUE(isTracebackRow(lines[row])) << "row " << row << ": " << lines[row];
    }
}

TEST(ConsoleEventsEndToEnd, InterruptKeysEndTheWaitWithTheirEvent) {
    const TerminalModeSnapshot untouched = untouchedTerminalMode();
    const struct {
        const char* key;
        const char* eventName;
        int status;
    } cases[] = {{"\x03", "control-C", 0}, {"\x1c", "control-BREAK", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.eventName);
        PipedSession run(rootsProgram);
        PtySession& session = run.session;
        Pipe &output = run.output, &errors = run.errors;
        ASSERT_TRUE(session.started()) << session.failure();
        std::string report = readUntil(output.readEnd, "Apasa orice tasta\r\n");
        ASSERT_TRUE(waitUntil([&] { return keyWaitModeOn(session); }));

        session.type(c.key);
        auto status = session.waitForExit();
        ASSERT_TRUE(status.has_value()) << "still waiting after the key";
        EXPECT_EQ(*status, (ExitStatus{true, c.status}));
        expectEventReport(readAll(errors.readEnd), c.eventName, rootsProgram);
        EXPECT_EQ(report + readAll(output.readEnd), normalReport());
        EXPECT_EQ(session.terminalMode(), untouched);
    }
}

TEST(ConsoleEventsEndToEnd, HangUpReportsWindowCloseInTheRedirectedErrorFile) {
    char path[] = "/tmp/console-events-XXXXXX";
    int file = mkstemp(path);
    ASSERT_GE(file, 0);
    PtyOptions options;
    options.standardError = file;
    PtySession session(rootsProgram, options);
    ASSERT_TRUE(session.started()) << session.failure();
    close(file);
    ASSERT_TRUE(session.waitForScreen("Apasa orice tasta"));
    ASSERT_TRUE(waitUntil([&] { return keyWaitModeOn(session); }));

    session.hangUp();
    auto status = session.waitForExit();
    ASSERT_TRUE(status.has_value()) << "still running after the hang-up";
    EXPECT_EQ(*status, (ExitStatus{true, 2}));
    expectEventReport(readFile(path), "window-CLOSE", rootsProgram);
    unlink(path);
}

// A signal handler cannot walk the stack, so the report it writes has a message line and
// the end of a traceback that could not start.
void expectUnwalkedEventReport(const std::string& text, const std::string& eventName) {
    EXPECT_EQ(splitCrLfLines(text),
              (std::vector<std::string>{
                  "zolvex: error (200): program aborting due to " + eventName + " event", "",
                  "Stack trace terminated abnormally."}));
    EXPECT_TRUE(text.ends_with("\r\n")) << "text after the last CR LF";
}

// A limit leaves the program no thread to receive the events on: each still ends the
// run with its report, its status and the terminal's mode given back. A terminal gone
// under nohup, with no hang-up signal, is found by the wait itself on the main thread,
// whose stack can be walked. A SIGHUP sent by kill, with the terminal still there, is the
// closed console all the same.
TEST(ConsoleEventsEndToEnd, EventsEndTheRunWithoutTheEventThread) {
    if (!newThreadsCanBeForbidden) {
        GTEST_SKIP() << "AddressSanitizer cannot start under the address-space limit";
    }
    if (underUserModeEmulator()) {
        GTEST_SKIP() << "the emulator keeps the address-space limit to itself: the event "
                        "thread still starts";
    }
    const TerminalModeSnapshot untouched = untouchedTerminalMode();
    const struct {
        const char* name;
        const char* key;  // nullptr: the terminal hangs up; "": SIGHUP sent by kill
        bool hangUpIgnored;
        const char* eventName;
        int status;
    } cases[] = {
        {"Ctrl-C", "\x03", false, "control-C", 0},
        {"Ctrl-\\", "\x1c", false, "control-BREAK", 1},
        {"hang-up", nullptr, false, "window-CLOSE", 2},
        {"hang-up under nohup", nullptr, true, "window-CLOSE", 2},
        {"SIGHUP sent by kill", "", false, "window-CLOSE", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PtyOptions options;
        options.setUpChild = c.hangUpIgnored ? [] {
            ignoreSignal(SIGHUP);
            forbidNewThreads();
        } : forbidNewThreads;
        PipedSession run(rootsProgram, options);
        PtySession& session = run.session;
        ASSERT_TRUE(session.started()) << session.failure();
        readUntil(run.output.readEnd, "Apasa orice tasta\r\n");
        ASSERT_TRUE(modeBecomes(session, keyWaitModeOver(untouched)));
        ASSERT_EQ(threadCount(session.pid()), 1u) << "the limit did not keep the thread away";

        if (c.key == nullptr) {
            session.hangUp();
        } else if (c.key[0] == '\0') {
            session.sendSignal(SIGHUP);
        } else {
            session.type(c.key);
        }
        auto status = session.waitForExit();
        ASSERT_TRUE(status.has_value()) << "still waiting after the event";
        EXPECT_EQ(*status, (ExitStatus{true, c.status}));
        const std::string report = readAll(run.errors.readEnd);
        if (c.key != nullptr) {
            expectUnwalkedEventReport(report, c.eventName);
            EXPECT_EQ(session.terminalMode(), untouched);
        } else if (c.hangUpIgnored || report.find(tracebackHeader) != std::string::npos) {
            // The wait found the terminal gone (before the hang-up signal came, if one
            // comes at all), and reported on the main thread.
            expectEventReport(report, c.eventName, rootsProgram);
        } else {
            expectUnwalkedEventReport(report, c.eventName);
        }
    }
}

// Started with the hang-up ignored (nohup), the program gets no signal when the
// terminal goes; the wait finds it gone and ends the run as a hang-up does.
TEST(ConsoleEventsEndToEnd, TerminalGoneWithoutAHangUpSignalIsTheConsoleClosed) {
    PtyOptions options;
    options.setUpChild = [] { ignoreSignal(SIGHUP); };
    PipedSession run(rootsProgram, options);
    PtySession& session = run.session;
    ASSERT_TRUE(session.started()) << session.failure();
    readUntil(run.output.readEnd, "Apasa orice tasta\r\n");
    ASSERT_TRUE(waitUntil([&] { return keyWaitModeOn(session); }));

    session.hangUp();
    auto status = session.waitForExit();
    ASSERT_TRUE(status.has_value()) << "still polling a terminal that has gone";
    EXPECT_EQ(*status, (ExitStatus{true, 2}));
    expectEventReport(readAll(run.errors.readEnd), "window-CLOSE", rootsProgram);
}

// Under a job-control parent the stop is real: while stopped the terminal has its own
// mode; continued, the wait applies its mode again and a key still ends it. Every stop
// does so, not only the first.
void expectStopGivesTheModeBackUntilContinued(const std::vector<std::string>& shellOptions,
                                              std::size_t threads) {
    const TerminalModeSnapshot untouched = untouchedTerminalMode();
    PtySession session(jobControlShell, underJobControl(shellOptions));
    ASSERT_TRUE(waitBegun(session, untouched)) << session.failure();
    EXPECT_EQ(threadCount(childOf(session.pid())), threads);

    for (const char* stop : {"first stop", "a stop after a continue"}) {
        SCOPED_TRACE(stop);
        ASSERT_TRUE(stopTheJob(session, {"Ctrl-Z", 0}));
        EXPECT_EQ(session.terminalMode(), untouched);
        session.sendSignal(SIGCONT);
        ASSERT_TRUE(modeBecomes(session, keyWaitModeOver(untouched))) << "mode not applied again";
    }
    expectKeyEndsTheRun(session, untouched);
}

TEST(ConsoleEventsEndToEnd, StoppedJobGivesTheModeBackUntilContinued) {
    if (underUserModeEmulator()) {
        GTEST_SKIP() << "the emulator's own thread is one more than the test counts";
    }
    expectStopGivesTheModeBackUntilContinued({}, 2);
}

// Without the event thread, signal handlers stop and continue the job.
TEST(ConsoleEventsEndToEnd, StoppedJobWithoutTheEventThreadGivesTheModeBackUntilContinued) {
    if (!newThreadsCanBeForbidden) {
        GTEST_SKIP() << "AddressSanitizer cannot start under the address-space limit";
    }
    if (underUserModeEmulator()) {
        GTEST_SKIP() << "the emulator keeps the address-space limit to itself: the event "
                        "thread still starts";
    }
    expectStopGivesTheModeBackUntilContinued({"--job-without-threads"}, 1);
}

// A stop the program never sees (SIGSTOP, or a stop signal it leaves to its default):
// the shell puts its own mode back, as bash does, and on `fg` the wait must apply its
// mode again, or the key is echoed, waits for Enter, and then runs as a shell command.
TEST(ConsoleEventsEndToEnd, ContinuedWaitTakesItsModeAgainWhateverStoppedIt) {
    const TerminalModeSnapshot untouched = untouchedTerminalMode();
    const JobStop stops[] = {{"Ctrl-Z", 0}, {"SIGSTOP", SIGSTOP}, {"SIGTTIN", SIGTTIN}};
    for (const JobStop& stop : stops) {
        SCOPED_TRACE(stop.name);
        PtySession session(jobControlShell, underJobControl({"--restore-mode-on-stop"}));
        ASSERT_TRUE(waitBegun(session, untouched)) << session.failure();

        ASSERT_TRUE(stopTheJob(session, stop));
        EXPECT_EQ(session.terminalMode(), untouched);
        const std::size_t shownBeforeTheKey = session.screen().size();

        session.sendSignal(SIGCONT);
        ASSERT_TRUE(modeBecomes(session, keyWaitModeOver(untouched))) << "mode not applied again";
        expectKeyEndsTheRun(session, untouched);
        EXPECT_EQ(session.screen().size(), shownBeforeTheKey) << "the key was echoed";
        EXPECT_EQ(session.takePendingInput(), "k");
    }
}

// A SIGSTOP, then `bg`: the wait goes on in the background and the shell keeps the
// terminal. bash puts its own mode back at the stop; dash, mksh and busybox ash leave
// the wait's mode on, and the wait gives it back as it goes on in the background.
TEST(ConsoleEventsEndToEnd, WaitContinuedInTheBackgroundLeavesNoModeBehind) {
    const TerminalModeSnapshot untouched = untouchedTerminalMode();
    const struct {
        const char* name;
        std::vector<std::string> shellOptions;
        TerminalModeSnapshot modeWhileStopped;
    } cases[] = {
        {"shell puts its mode back", {"--restore-mode-on-stop"}, untouched},
        {"shell leaves the wait's mode", {}, keyWaitModeOver(untouched)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> shellOptions = c.shellOptions;
        shellOptions.push_back("--continue-in-background");
        PtySession session(jobControlShell, underJobControl(shellOptions));
        ASSERT_TRUE(waitBegun(session, untouched)) << session.failure();
        const pid_t job = childOf(session.pid());

        ASSERT_TRUE(stopTheJob(session, {"SIGSTOP", SIGSTOP}));
        EXPECT_EQ(session.terminalMode(), c.modeWhileStopped);
        const SignalMark beforeTheContinue(job);
        session.sendSignal(SIGCONT);
        // The continue dealt with, and the wait gone on looking in the background.
        ASSERT_TRUE(beforeTheContinue.dealtWith());
        ASSERT_TRUE(RunMark(job).ranOnFor());
        EXPECT_EQ(session.terminalMode(), untouched)
            << "the wait's mode stays on a terminal that another job has";

        ASSERT_EQ(kill(job, SIGTERM), 0);
        auto status = session.waitForExit();
        ASSERT_TRUE(status.has_value()) << "still running after SIGTERM";
        EXPECT_EQ(*status, (ExitStatus{false, SIGTERM}));
        EXPECT_EQ(session.terminalMode(), untouched);
    }
}

// stty -echoctl ixany: input and local flags alone.
TerminalModeSnapshot flagsChanged(TerminalModeSnapshot mode) {
    mode.localFlags &= ~static_cast<unsigned long>(ECHOCTL);
    mode.inputFlags |= IXANY;
    return mode;
}

// stty erase ^H -echoctl ixany
TerminalModeSnapshot flagsAndEraseChanged(TerminalModeSnapshot mode) {
    mode = flagsChanged(mode);
    mode.controlCharacters[VERASE] = 0x08;
    return mode;
}

// While the job is stopped the user changes the terminal's mode (stty); that mode is
// the one the end of the run gives back, not the one the wait first found.
TEST(ConsoleEventsEndToEnd, ModeChangedWhileStoppedIsTheOneGivenBack) {
    const TerminalModeSnapshot untouched = untouchedTerminalMode();
    const struct {
        const char* name;
        TerminalModeSnapshot changed;
    } changes[] = {
        {"flags and the erase key", flagsAndEraseChanged(untouched)},
        {"flags alone", flagsChanged(untouched)},
    };
    const JobStop stops[] = {{"Ctrl-Z", 0}, {"SIGSTOP", SIGSTOP}};
    for (const auto& change : changes) {
        for (const JobStop& stop : stops) {
            SCOPED_TRACE(std::string(change.name) + ", " + stop.name);
            PtySession session(jobControlShell, underJobControl({"--restore-mode-on-stop"}));
            ASSERT_TRUE(waitBegun(session, untouched)) << session.failure();
            ASSERT_TRUE(stopTheJob(session, stop));

            ASSERT_TRUE(session.setTerminalMode(change.changed));
            session.sendSignal(SIGCONT);
            ASSERT_TRUE(modeBecomes(session, keyWaitModeOver(change.changed)))
                << "the wait's mode is not over the changed one";
            expectKeyEndsTheRun(session, change.changed);
        }
    }
}

// Another process changes a setting while the wait goes on (stty -F /dev/pts/N kill ^K),
// and a continue comes without a stop (kill -CONT). The wait's own settings are still in
// place, so the mode is not the user's: the end gives the user's settings back, and the
// other process's change stays.
TEST(ConsoleEventsEndToEnd, StrayContinueAfterAnotherProcessChangedTheModeKeepsTheUsers) {
    const TerminalModeSnapshot untouched = untouchedTerminalMode();
    for (bool withThread : {true, false}) {
        SCOPED_TRACE(withThread ? "with the event thread" : "without the event thread");
        // AddressSanitizer cannot start under the address-space limit.
        if (!withThread && !newThreadsCanBeForbidden) continue;
        PtyOptions options;
        if (!withThread) options.setUpChild = forbidNewThreads;
        PtySession session(rootsProgram, options);
        ASSERT_TRUE(waitBegun(session, untouched)) << session.failure();

        TerminalModeSnapshot killChanged = keyWaitModeOver(untouched);
        killChanged.controlCharacters[VKILL] = 0x0B;
        ASSERT_TRUE(session.setTerminalMode(killChanged));
        const SignalMark beforeTheContinue(session.pid());
        session.sendSignal(SIGCONT);
        ASSERT_TRUE(beforeTheContinue.dealtWith());
        ASSERT_TRUE(RunMark(session.pid()).ranOnFor());

        TerminalModeSnapshot expected = untouched;
        expected.controlCharacters[VKILL] = 0x0B;
        expectKeyEndsTheRun(session, expected);
    }
}

// A wait begun in the background (`roots &`) leaves the terminal alone until `fg`, and
// takes its mode then: also when the shell started it with the continue signal ignored.
TEST(ConsoleEventsEndToEnd, WaitBegunInTheBackgroundTakesItsModeInTheForeground) {
    const TerminalModeSnapshot untouched = untouchedTerminalMode();
    const struct {
        const char* name;
        void (*setUp)();
    } cases[] = {
        {"SIGCONT by default", nullptr},
        {"SIGCONT ignored at start", [] { ignoreSignal(SIGCONT); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PtyOptions options = underJobControl({"--background"});
        if (c.setUp != nullptr) options.setUpChild = c.setUp;
        PtySession session(jobControlShell, options);
        ASSERT_TRUE(session.started()) << session.failure();
        ASSERT_TRUE(session.waitForScreen("Apasa orice tasta"));
        // The wait has opened the terminal and looked at it again and again.
        const pid_t job = childOf(session.pid());
        ASSERT_TRUE(waitUntil([&] { return hasTtyOpen(job); }));
        ASSERT_TRUE(RunMark(job).ranOnFor());
        EXPECT_EQ(session.terminalMode(), untouched) << "a background job took the terminal";

        session.sendSignal(SIGCONT);
        ASSERT_TRUE(modeBecomes(session, keyWaitModeOver(untouched))) << "no mode after fg";
        expectKeyEndsTheRun(session, untouched);
    }
}

// A wait that never had the terminal (`roots &`, killed before any `fg`) has nothing to
// give back: a mode the user set meanwhile stays.
TEST(ConsoleEventsEndToEnd, WaitThatNeverHadTheTerminalLeavesTheModeAlone) {
    PtySession session(jobControlShell, underJobControl({"--background"}));
    ASSERT_TRUE(session.started()) << session.failure();
    const pid_t job = childOf(session.pid());
    ASSERT_TRUE(waitUntil([&] { return hasTtyOpen(job); }));
    ASSERT_TRUE(RunMark(job).ranOnFor());

    const TerminalModeSnapshot setMeanwhile = flagsAndEraseChanged(untouchedTerminalMode());
    ASSERT_TRUE(session.setTerminalMode(setMeanwhile));
    ASSERT_EQ(kill(job, SIGTERM), 0);
    auto status = session.waitForExit();
    ASSERT_TRUE(status.has_value()) << "still running after SIGTERM";
    EXPECT_EQ(*status, (ExitStatus{false, SIGTERM}));
    EXPECT_EQ(session.terminalMode(), setMeanwhile);
}

// Ctrl-Z and a key in one burst: whichever the program meets first, no mode change
// outlives the run.
TEST(ConsoleEventsEndToEnd, StopAndKeyTogetherLeaveNoModeBehind) {
    const TerminalModeSnapshot untouched = untouchedTerminalMode();
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        PtySession session(jobControlShell, underJobControl());
        ASSERT_TRUE(session.started()) << session.failure();
        ASSERT_TRUE(session.waitForScreen("Apasa orice tasta"));
        ASSERT_TRUE(waitUntil([&] { return keyWaitModeOn(session); }));

        session.type(
            "\x1a"
            "k");
        std::optional<ExitStatus> status;
        bool continued = false;
        ASSERT_TRUE(waitUntil([&] {
            if (!continued && session.screen().find("[job stopped]") != std::string::npos) {
                EXPECT_EQ(session.terminalMode(), untouched);
                session.sendSignal(SIGCONT);
                continued = true;
            }
            status = session.waitForExit(0ms);
            return status.has_value();
        }));
        EXPECT_EQ(*status, (ExitStatus{true, 0}));
        EXPECT_EQ(session.terminalMode(), untouched);
    }
}

// A session leader alone is an orphaned group: the terminal discards its stop, and the
// wait goes on in its own mode.
TEST(ConsoleEventsEndToEnd, DiscardedStopKeepsTheWaitGoing) {
    const TerminalModeSnapshot untouched = untouchedTerminalMode();
    PtySession session(rootsProgram);
    ASSERT_TRUE(session.started()) << session.failure();
    ASSERT_TRUE(session.waitForScreen("Apasa orice tasta"));
    ASSERT_TRUE(waitUntil([&] { return keyWaitModeOn(session); }));

    const SignalMark beforeTheStop(session.pid());
    session.type("\x1a");
    ASSERT_TRUE(beforeTheStop.dealtWith());
    ASSERT_TRUE(RunMark(session.pid()).ranOnFor()) << "the wait did not go on";
    EXPECT_TRUE(keyWaitModeOn(session));
    expectKeyEndsTheRun(session, untouched);
}

TEST(ConsoleEventsEndToEnd, TerminationRestoresTheModeAndDiesOfTheSignal) {
    const TerminalModeSnapshot untouched = untouchedTerminalMode();
    Pipe errors;
    PtyOptions options;
    options.standardError = errors.writeEnd;
    PtySession session(rootsProgram, options);
    ASSERT_TRUE(session.started()) << session.failure();
    errors.closeWrite();
    ASSERT_TRUE(session.waitForScreen("Apasa orice tasta"));
    ASSERT_TRUE(waitUntil([&] { return keyWaitModeOn(session); }));
    ASSERT_TRUE(otherThreadsAsleep(session.pid()));

    session.sendSignal(SIGTERM);
    auto status = session.waitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, (ExitStatus{false, SIGTERM}));
    EXPECT_EQ(session.terminalMode(), untouched);
    EXPECT_EQ(readAll(errors.readEnd), "");
}

// Every other signal whose default action ends the process: the mode goes back, and the
// process still ends by the signal itself, so that a parent that is not the user's
// interactive shell (sh -c) leaves no broken terminal. SIGSEGV sent by kill is such a
// signal too, not a processor fault.
TEST(ConsoleEventsEndToEnd, FatalSignalsGiveTheModeBackAndEndTheProcessThemselves) {
    if (underUserModeEmulator()) {
        GTEST_SKIP() << "the emulator reports a signal that dumps core on standard error "
                        "itself, and cannot deliver SIGRTMAX";
    }
    const TerminalModeSnapshot untouched = untouchedTerminalMode();
    const int signalNumbers[] = {SIGUSR1,   SIGUSR2, SIGALRM,  SIGABRT,      SIGPROF,
                                 SIGVTALRM, SIGIO,   SIGPWR,   SIGSYS,       SIGTRAP,
                                 SIGSTKFLT, SIGSEGV, SIGRTMIN, SIGRTMIN + 5, SIGRTMAX};
    for (int signalNumber : signalNumbers) {
        SCOPED_TRACE(signalNumber);
        PtyOptions options;
        options.setUpChild = [] { limitResource(RLIMIT_CORE, 0); };
        PipedSession run(rootsProgram, options);
        PtySession& session = run.session;
        ASSERT_TRUE(session.started()) << session.failure();
        readUntil(run.output.readEnd, "Apasa orice tasta\r\n");
        ASSERT_TRUE(modeBecomes(session, keyWaitModeOver(untouched)));
        // The signal may be taken on any thread, the event thread too: once it has
        // started, as a thread just being created is not yet a thread of the program.
        ASSERT_TRUE(otherThreadsAsleep(session.pid()));

        session.sendSignal(signalNumber);
        auto status = session.waitForExit();
        ASSERT_TRUE(status.has_value()) << "still running after the signal";
        EXPECT_EQ(*status, (ExitStatus{false, signalNumber}));
        EXPECT_EQ(session.terminalMode(), untouched);
        EXPECT_EQ(readAll(run.errors.readEnd), "");
    }
}

// The wait burns a processor, so a CPU-time limit is what ends it, as the shell sets it.
// At a soft limit below the hard one SIGXCPU ends it. bash's ulimit -t sets both limits
// alike, and the hard limit's SIGKILL cannot be caught: the run ends itself before it,
// by SIGXCPU; started with SIGXCPU ignored, it still gives the mode back before it.
TEST(ConsoleEventsEndToEnd, CpuTimeLimitGivesTheModeBack) {
    const TerminalModeSnapshot untouched = untouchedTerminalMode();
    const struct {
        const char* shellCommand;
        ExitStatus status;
    } cases[] = {
        {"ulimit -S -t 1; ulimit -H -t 5; exec ", {false, SIGXCPU}},
        {"ulimit -t 1; exec ", {false, SIGXCPU}},
        {"trap '' XCPU; ulimit -t 1; exec ", {false, SIGKILL}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shellCommand);
        PtyOptions options;
        options.arguments = {"-c", std::string("ulimit -c 0; ") + c.shellCommand + rootsProgram};
        PtySession session("/bin/bash", options);
        ASSERT_TRUE(session.started()) << session.failure();
        ASSERT_TRUE(modeBecomes(session, keyWaitModeOver(untouched)));
        auto status = session.waitForExit(60s);
        ASSERT_TRUE(status.has_value()) << "no end within 60 s";
        EXPECT_EQ(*status, c.status);
        EXPECT_EQ(session.terminalMode(), untouched);
    }
}

// nohup and the background jobs of a script start the process with signals ignored.
TEST(ConsoleEventsEndToEnd, SignalIgnoredAtStartStaysIgnored) {
    const TerminalModeSnapshot untouched = untouchedTerminalMode();
    PtyOptions options;
    options.setUpChild = [] { ignoreSignal(SIGUSR1); };
    PtySession session(rootsProgram, options);
    ASSERT_TRUE(waitBegun(session, untouched)) << session.failure();
    // An ignored signal is dropped as it is sent: the wait going on after the kill is
    // the wait going on after the signal.
    session.sendSignal(SIGUSR1);
    ASSERT_TRUE(RunMark(session.pid()).ranOnFor()) << "the ignored signal ended the run";
    EXPECT_TRUE(keyWaitModeOn(session));
    expectKeyEndsTheRun(session, untouched);
}

// The interrupt's report goes to a file that the file-size limit lets grow no further:
// the cut report must not keep the run from giving the mode back and ending with the
// event's status.
TEST(ConsoleEventsEndToEnd, ReportCutByTheFileSizeLimitStillEndsTheRun) {
    const TerminalModeSnapshot untouched = untouchedTerminalMode();
    char path[] = "/tmp/console-events-XXXXXX";
    int file = mkstemp(path);
    ASSERT_GE(file, 0);
    PtyOptions options;
    options.standardError = file;
    options.setUpChild = [] { limitResource(RLIMIT_FSIZE, 0); };
    PtySession session(rootsProgram, options);
    close(file);
    ASSERT_TRUE(session.started()) << session.failure();
    ASSERT_TRUE(modeBecomes(session, keyWaitModeOver(untouched)));

    session.type("\x03");
    auto status = session.waitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, (ExitStatus{true, 0}));
    EXPECT_EQ(session.terminalMode(), untouched);
    EXPECT_EQ(readFile(path), "");
    unlink(path);
}

}  // namespace
}  // namespace zolvex::testing
