// The console events of the real program, typed into a pseudo-terminal as a person
// types them: the interrupt and break keys, the terminal hung up, Ctrl-Z and SIGTERM.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/program_under_test.h"
#include "tests/support/pty_session.h"
#include "tests/support/report_lines.h"

namespace zolvex::testing {
namespace {

const std::string rootsProgram = rootsUnderTest(ROOTS_PROGRAM);
const std::string earlyEventProgram = EARLY_EVENT_PROGRAM;
const std::string jobControlShell = JOB_CONTROL_SHELL;

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound = 5s) {
    auto deadline = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        usleep(5000);
    }
    return true;
}

bool keyWaitModeOn(PtySession& session) {
    return (session.terminalMode().localFlags & ICANON) == 0;
}

// The mode a terminal has before any program changes it.
TerminalModeSnapshot untouchedTerminalMode() {
    PtySession probe("/bin/true");
    probe.waitForExit();
    return probe.terminalMode();
}

PtyOptions underJobControl() {
    PtyOptions options;
    options.arguments = {rootsProgram};
    return options;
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

std::size_t threadCount(pid_t pid) {
    std::error_code error;
    std::filesystem::directory_iterator tasks("/proc/" + std::to_string(pid) + "/task", error);
    if (error) return 0;
    return static_cast<std::size_t>(std::distance(tasks, std::filesystem::directory_iterator{}));
}

// The event thread exists once the handler is installed; the routine has then written
// nothing yet, and never will.
TEST(ConsoleEventsEndToEnd, InterruptBeforeTheFirstRecordLeavesNoReportLines) {
    PipedSession run(earlyEventProgram);
    PtySession& session = run.session;
    Pipe &output = run.output, &errors = run.errors;
    ASSERT_TRUE(session.started()) << session.failure();
    ASSERT_TRUE(waitUntil([&] { return threadCount(session.pid()) == 2; }));

    session.type("\x03");
    auto status = session.waitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, (ExitStatus{true, 0}));
    expectEventReport(readAll(errors.readEnd), "control-C", earlyEventProgram);
    EXPECT_EQ(readAll(output.readEnd), "");
}

// Under a job-control parent the stop is real: while stopped the terminal has its own
// mode; continued, the wait applies its mode again and a key still ends it.
TEST(ConsoleEventsEndToEnd, StoppedJobGivesTheModeBackUntilContinued) {
    const TerminalModeSnapshot untouched = untouchedTerminalMode();
    PtySession session(jobControlShell, underJobControl());
    ASSERT_TRUE(session.started()) << session.failure();
    ASSERT_TRUE(session.waitForScreen("Apasa orice tasta"));
    ASSERT_TRUE(waitUntil([&] { return keyWaitModeOn(session); }));

    session.type("\x1a");
    ASSERT_TRUE(session.waitForScreen("[job stopped]"));
    EXPECT_EQ(session.terminalMode(), untouched);

    session.sendSignal(SIGCONT);
    ASSERT_TRUE(waitUntil([&] { return keyWaitModeOn(session); })) << "mode not applied again";
    session.type("k");
    auto status = session.waitForExit();
    ASSERT_TRUE(status.has_value()) << "the key did not end the continued wait";
    EXPECT_EQ(*status, (ExitStatus{true, 0}));
    EXPECT_EQ(session.terminalMode(), untouched);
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

    session.type("\x1a");
    EXPECT_TRUE(session.stillRunningAfter(200ms));
    EXPECT_TRUE(keyWaitModeOn(session));
    session.type("k");
    auto status = session.waitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, (ExitStatus{true, 0}));
    EXPECT_EQ(session.terminalMode(), untouched);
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

    session.sendSignal(SIGTERM);
    auto status = session.waitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, (ExitStatus{false, SIGTERM}));
    EXPECT_EQ(session.terminalMode(), untouched);
    EXPECT_EQ(readAll(errors.readEnd), "");
}

}  // namespace
}  // namespace zolvex::testing
