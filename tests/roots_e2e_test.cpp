// The real roots program in a pseudo-terminal, as a student runs it: the report, the
// wait for a key, the key left for the shell, and every redirection of its streams.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/child_setup.h"
#include "tests/support/expected_report.h"
#include "tests/support/process_state.h"
#include "tests/support/program_under_test.h"
#include "tests/support/pty_session.h"
#include "tests/support/report_lines.h"

namespace zolvex::testing {
namespace {

const std::string program = rootsUnderTest(ROOTS_PROGRAM);

// The report as its bytes leave the program: each record followed by CR LF.
std::string reportBytes(const char* lineEnd = "\r\n") {
    std::string bytes;
    for (const std::string& line : splitCrLfLines(expectedReport())) bytes += line + lineEnd;
    return bytes;
}

// On the terminal the output processing adds a CR before each LF.
const std::string reportOnScreen = reportBytes("\r\r\n");

struct Descriptor {
    int fd;
    explicit Descriptor(int descriptor) : fd(descriptor) {}
    ~Descriptor() {
        if (fd >= 0) close(fd);
    }
};

std::string temporaryPath(const char* name) {
    return std::string("/tmp/roots_e2e_") + std::to_string(getpid()) + "_" + name;
}

// True once the wait has put the terminal in its mode: a key typed from then on is
// neither echoed nor held back until Enter.
bool waitForKeyWaitMode(PtySession& session) {
    return waitUntil([&] { return session.terminalMode() != session.initialTerminalMode(); });
}

// Ends the wait with a key and expects a normal end.
void pressKeyAndExpectNormalEnd(PtySession& session, const char* key = "x") {
    ASSERT_TRUE(waitForKeyWaitMode(session)) << "no wait for a key";
    ASSERT_TRUE(RunMark(session.pid()).ranOnFor()) << "ended before any key";
    session.type(key);
    auto status = session.waitForExit();
    ASSERT_TRUE(status.has_value()) << "no end after the key";
    EXPECT_EQ(*status, (ExitStatus{true, 0}));
}

// A wait that no key can end sleeps: it takes no processor time and never wakes to look
// again, a key typed at the terminal or not.
void expectSleepingWait(PtySession& session) {
    const SleepMark sleeping(session.pid(), session.pid());
    ASSERT_TRUE(sleeping.asleep()) << "the wait keeps a processor busy";
    session.type("x\r");  // a whole line: pending also where the terminal edits lines
    ASSERT_TRUE(waitUntil([&] { return session.pendingInput() == 2; }));
    runForTicks(5);
    EXPECT_TRUE(sleeping.sleptThrough()) << "the wait woke up";
}

TEST(RootsOnTheTerminal, ShowsTheReportWaitsAndLeavesTheKeyPending) {
    PtySession session(program);
    ASSERT_TRUE(session.started()) << session.failure();
    ASSERT_TRUE(session.waitForScreen("Apasa orice tasta\r\r\n")) << session.screen();
    EXPECT_EQ(session.screen(), reportOnScreen);
    pressKeyAndExpectNormalEnd(session, "q");
    EXPECT_EQ(session.screen(), reportOnScreen) << "the key was echoed or more was written";
    EXPECT_EQ(session.terminalMode(), session.initialTerminalMode());
    EXPECT_EQ(session.pendingInput(), 1);
    EXPECT_EQ(session.takePendingInput(), "q");
}

TEST(RootsOnTheTerminal, KeysThatEndTheWait) {
    const char* keys[] = {"\x1b[A" /* Up */, "\x1bOP" /* F1 */, "\r", " ", "\t", "\x7f", "\x13"};
    for (const char* key : keys) {
        SCOPED_TRACE(::testing::PrintToString(std::string(key)));
        PtySession session(program);
        ASSERT_TRUE(session.waitForScreen("Apasa orice tasta\r\r\n"));
        pressKeyAndExpectNormalEnd(session, key);
        EXPECT_EQ(session.terminalMode(), session.initialTerminalMode());
    }
}

TEST(RootsOnTheTerminal, KeysTypedBeforeTheStartEndTheWaitAtOnce) {
    // One key, and a backlog of hundreds.
    const std::string typedAhead[] = {"k", std::string(300, 'z')};
    for (const std::string& keys : typedAhead) {
        SCOPED_TRACE(keys.size());
        PtyOptions options;
        options.typeAhead = keys;
        PtySession session(program, options);
        auto status = session.waitForExit();
        ASSERT_TRUE(status.has_value()) << session.screen();
        EXPECT_EQ(*status, (ExitStatus{true, 0}));
        // The terminal echoed the keys while they were typed, before the program started.
        EXPECT_EQ(session.screen(), keys + reportOnScreen);
        EXPECT_EQ(session.terminalMode(), session.initialTerminalMode());
        EXPECT_EQ(session.takePendingInput(), keys);
    }
}

TEST(RootsOnTheTerminal, StandardInputAndArgumentsChangeNothing) {
    Pipe withData, empty;
    ASSERT_EQ(write(withData.writeEnd, "abc\n", 4), 4);
    empty.closeWrite();
    Descriptor devNull(open("/dev/null", O_RDONLY | O_CLOEXEC));

    struct Variation {
        const char* name;
        int standardInput;
        std::vector<std::string> arguments;
    } variations[] = {
        {"stdin /dev/null", devNull.fd, {}},
        {"stdin a pipe with data", withData.readEnd, {}},
        {"stdin an empty pipe at its end", empty.readEnd, {}},
        {"stdin closed", PtyOptions::closed, {}},
        {"arguments", PtyOptions::terminal, {"--help", "-x", "42", "x^2 + 1"}},
    };
    for (const Variation& v : variations) {
        SCOPED_TRACE(v.name);
        PtyOptions options;
        options.standardInput = v.standardInput;
        options.arguments = v.arguments;
        PtySession session(program, options);
        ASSERT_TRUE(session.waitForScreen("Apasa orice tasta\r\r\n"));
        pressKeyAndExpectNormalEnd(session);
        EXPECT_EQ(session.screen(), reportOnScreen);
        EXPECT_EQ(session.takePendingInput(), "x");
    }
    // Standard input is never read.
    EXPECT_EQ(readUntil(withData.readEnd, "\n", 1s), "abc\n");
}

TEST(RootsOutput, RegularFileHoldsExactlyTheReport) {
    const std::string path = temporaryPath("report");
    {
        FILE* older = std::fopen(path.c_str(), "wb");
        ASSERT_NE(older, nullptr);
        std::fputs(std::string(2000, 'Z').c_str(), older);
        std::fclose(older);
    }
    Descriptor file(open(path.c_str(), O_WRONLY | O_CLOEXEC));  // no truncation
    Pipe errors;
    PtyOptions options;
    options.standardOutput = file.fd;
    options.standardError = errors.writeEnd;
    PtySession session(program, options);
    errors.closeWrite();
    EXPECT_TRUE(waitUntil([&] { return readFile(path).ends_with("Apasa orice tasta\r\n"); }));
    EXPECT_EQ(readFile(path), reportBytes()) << "before the key";
    pressKeyAndExpectNormalEnd(session);
    EXPECT_EQ(readFile(path), reportBytes());
    EXPECT_EQ(readAll(errors.readEnd, 2s), "");
    EXPECT_EQ(session.screen(), "");
    unlink(path.c_str());
}

TEST(RootsOutput, PipeGetsEachLineBeforeAnyKey) {
    PipedSession run(program);
    EXPECT_EQ(readUntil(run.output.readEnd, "Apasa orice tasta\r\n"), reportBytes());
    pressKeyAndExpectNormalEnd(run.session);
    EXPECT_EQ(readAll(run.output.readEnd, 2s), "");
    EXPECT_EQ(readAll(run.errors.readEnd, 2s), "");
}

TEST(RootsOutput, ClosedStandardOutputWritesNothingAndStillWaits) {
    Pipe errors;
    PtyOptions options;
    options.standardOutput = PtyOptions::closed;
    options.standardError = errors.writeEnd;
    PtySession session(program, options);
    errors.closeWrite();
    pressKeyAndExpectNormalEnd(session);
    EXPECT_EQ(session.screen(), "");
    EXPECT_EQ(readAll(errors.readEnd, 2s), "");
    EXPECT_EQ(session.takePendingInput(), "x");
}

// A file holding older data, open for writing without truncation, as `1<>file` opens it.
std::string fileWithOlderData(const char* name, const std::string& older) {
    const std::string path = temporaryPath(name);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file != nullptr) {
        std::fputs(older.c_str(), file);
        std::fclose(file);
    }
    return path;
}

// Only a standard output that is not open at all is no output; one that is open but
// cannot be written, or a file that may grow no further, is a write failure.
TEST(RootsOutput, FailedWriteReportsMessage38WithoutWaiting) {
    const std::string readOnlyPath = fileWithOlderData("read_only", "OLD\r\n");
    const std::string sizeLimitedPath = fileWithOlderData("size_limited", "OLD\r\n");
    Descriptor full(open("/dev/full", O_WRONLY | O_CLOEXEC));
    Descriptor readOnly(open(readOnlyPath.c_str(), O_RDONLY | O_CLOEXEC));
    Descriptor directory(open("/tmp", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    Descriptor sizeLimited(open(sizeLimitedPath.c_str(), O_WRONLY | O_CLOEXEC));
    Pipe readerGone;
    readerGone.closeRead();
    const struct {
        const char* name;
        int standardOutput;
        int error;
        std::function<void()> setUp;
    } cases[] = {
        {"/dev/full", full.fd, ENOSPC, nullptr},
        {"a pipe whose reader has gone", readerGone.writeEnd, EPIPE, nullptr},
        {"a file open for reading only (1<file)", readOnly.fd, EBADF, nullptr},
        {"a directory (1</tmp)", directory.fd, EBADF, nullptr},
        {"a file under a size limit of 0 (ulimit -f 0)", sizeLimited.fd, EFBIG,
         [] { limitResource(RLIMIT_FSIZE, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pipe errors;
        PtyOptions options;
        options.standardOutput = c.standardOutput;
        options.standardError = errors.writeEnd;
        options.setUpChild = c.setUp;
        PtySession session(program, options);
        errors.closeWrite();
        auto status = session.waitForExit();
        ASSERT_TRUE(status.has_value()) << "it waited";
        EXPECT_EQ(*status, (ExitStatus{true, 38}));
        const std::vector<std::string> lines = splitCrLfLines(readAll(errors.readEnd, 2s));
        ASSERT_GE(lines.size(), 4u);
        EXPECT_EQ(lines[0], std::string("zolvex: ") + std::strerror(c.error));
        EXPECT_EQ(lines[1], "zolvex: severe (38): error during write, unit -1, file CONOUT$");
        EXPECT_EQ(lines[2], tracebackHeader);
        EXPECT_EQ(lines[3].substr(0, 5), "roots");
        EXPECT_EQ(session.screen(), "");
        EXPECT_EQ(session.terminalMode(), session.initialTerminalMode());
    }
    // A file that cannot be written to is never cut.
    EXPECT_EQ(readFile(readOnlyPath), "OLD\r\n");
    EXPECT_EQ(readFile(sizeLimitedPath), "OLD\r\n");
    unlink(readOnlyPath.c_str());
    unlink(sizeLimitedPath.c_str());
}

// Whatever ends the process while the first record goes out (here a system-call filter
// ends it the moment the file is cut), the file never holds that record followed by
// older data.
TEST(RootsOutput, EndAtTheFirstRecordLeavesNoOlderDataAfterIt) {
    if (underUserModeEmulator()) GTEST_SKIP() << "the emulator refuses a system-call filter";
    const std::string older(2000, 'Z');
    const std::string path = fileWithOlderData("ended_at_first_record", older);
    Descriptor file(open(path.c_str(), O_WRONLY | O_CLOEXEC));
    PtyOptions options;
    options.standardOutput = file.fd;
    options.setUpChild = [] { endProcessAtSystemCall(SYS_ftruncate); };
    PtySession session(program, options);
    auto status = session.waitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, (ExitStatus{false, SIGSYS})) << "the file was never cut";
    const std::string firstRecord = splitCrLfLines(expectedReport())[0] + "\r\n";
    const std::string contents = readFile(path);
    if (contents.starts_with(firstRecord)) {
        EXPECT_EQ(contents, firstRecord) << "older data after the first record";
    } else {
        EXPECT_EQ(contents, older);
    }
    unlink(path.c_str());
}

// Started with standard error closed, alone or with the other standard streams, the
// program must not let the terminal it opens for the wait take a standard descriptor:
// on descriptor 2 a later report would land on the screen.
TEST(RootsOutput, ClosedStandardStreamsStayClosedThroughTheWait) {
    const struct {
        const char* name;
        bool inputClosed, outputClosed;
    } cases[] = {
        {"standard error", false, false},
        {"standard input and standard error", true, false},
        {"standard output and standard error", false, true},
        {"all three", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PtyOptions options;
        if (c.inputClosed) options.standardInput = PtyOptions::closed;
        if (c.outputClosed) options.standardOutput = PtyOptions::closed;
        options.standardError = PtyOptions::closed;
        PtySession session(program, options);
        ASSERT_TRUE(session.started()) << session.failure();
        ASSERT_TRUE(waitForKeyWaitMode(session));
        EXPECT_FALSE(hasDescriptor(session.pid(), 2)) << "descriptor 2 is open";
        EXPECT_NE(hasDescriptor(session.pid(), 0), c.inputClosed);
        EXPECT_NE(hasDescriptor(session.pid(), 1), c.outputClosed);

        session.type("\x03");
        auto status = session.waitForExit();
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(*status, (ExitStatus{true, 0}));
        EXPECT_EQ(session.screen(), c.outputClosed ? "" : reportOnScreen)
            << "the report reached the terminal";
        EXPECT_EQ(session.terminalMode(), session.initialTerminalMode());
    }
}

// A process that may open no more descriptors (ulimit -n 3) watches a standard stream
// that is its terminal; with none, it says once that no key can end the wait, sleeps,
// and the interrupt key still ends it.
TEST(RootsOnTheTerminal, WaitsOnAStandardStreamWhenItMayOpenNoMoreDescriptors) {
    if (!startsWithNoDescriptorToSpare) {
        GTEST_SKIP() << "AddressSanitizer's libraries cannot be opened under the limit";
    }
    if (underUserModeEmulator()) {
        GTEST_SKIP() << "the emulator's own files cannot be opened under the limit";
    }
    const std::string noKeyWarning =
        std::string("zolvex: no key can end the wait, the terminal cannot be opened: ") +
        std::strerror(EMFILE) + "\r\n";
    Descriptor devNull(open("/dev/null", O_RDONLY | O_CLOEXEC));
    const struct {
        const char* name;
        int standardInput;
        bool outputOnTheTerminal, errorsOnTheTerminal;
    } cases[] = {
        {"every stream the terminal", PtyOptions::terminal, true, false},
        {"standard output the terminal", devNull.fd, true, false},
        {"standard error alone the terminal", devNull.fd, false, true},
        {"no stream the terminal", devNull.fd, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pipe output, errors;
        PtyOptions options;
        options.standardInput = c.standardInput;
        if (!c.outputOnTheTerminal) options.standardOutput = output.writeEnd;
        if (!c.errorsOnTheTerminal) options.standardError = errors.writeEnd;
        options.setUpChild = [] { limitResource(RLIMIT_NOFILE, 3); };
        PtySession session(program, options);
        ASSERT_TRUE(session.started()) << session.failure();
        output.closeWrite();
        errors.closeWrite();
        if (c.outputOnTheTerminal || c.errorsOnTheTerminal) {
            pressKeyAndExpectNormalEnd(session);
            EXPECT_EQ(session.terminalMode(), session.initialTerminalMode());
            EXPECT_EQ(readAll(errors.readEnd), "");
            if (c.errorsOnTheTerminal) {
                EXPECT_EQ(session.screen(), "") << "a warning";
            }
            continue;
        }
        EXPECT_EQ(readUntil(errors.readEnd, "\r\n"), noKeyWarning);
        ASSERT_NO_FATAL_FAILURE(expectSleepingWait(session));
        session.type("\x03");
        auto status = session.waitForExit();
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(*status, (ExitStatus{true, 0}));
        const std::vector<std::string> report = splitCrLfLines(readAll(errors.readEnd));
        ASSERT_FALSE(report.empty());
        EXPECT_EQ(report[0], "zolvex: error (200): program aborting due to control-C event");
        EXPECT_EQ(readAll(output.readEnd), reportBytes());
    }
}

// Started without a controlling terminal (setsid roots, su nobody -c roots), no key can
// end the wait, nor the interrupt key. It says so once, with the signal that ends it,
// and sleeps until a signal comes; every signal ends the run as it would with a terminal.
TEST(RootsWithoutATerminal, SaysWhichSignalEndsTheWaitAndSleepsUntilItComes) {
    const std::string aborting = "zolvex: error (200): program aborting due to ";
    const struct {
        const char* name;
        bool interruptIgnored;  // as for a background job of a script
        const char* killOption;
        int signalNumber;
        ExitStatus status;
        std::string messageLine;  // empty: the signal ends the process, with no report
    } cases[] = {
        {"interrupt", false, "-INT", SIGINT, {true, 0}, aborting + "control-C event"},
        {"quit", false, "-INT", SIGQUIT, {true, 1}, aborting + "control-BREAK event"},
        {"hang-up", false, "-INT", SIGHUP, {true, 2}, aborting + "window-CLOSE event"},
        {"termination", false, "-INT", SIGTERM, {false, SIGTERM}, ""},
        {"interrupt ignored", true, "-HUP", SIGHUP, {true, 2}, aborting + "window-CLOSE event"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PtyOptions options;
        options.controllingTerminal = false;  // its standard input is still the terminal
        if (c.interruptIgnored) {
            options.setUpChild = [] {
                ignoreSignal(SIGINT);
                ignoreSignal(SIGQUIT);
            };
        }
        PipedSession run(program, options);
        ASSERT_TRUE(run.session.started()) << run.session.failure();
        EXPECT_EQ(readUntil(run.output.readEnd, "Apasa orice tasta\r\n"), reportBytes());
        EXPECT_EQ(readUntil(run.errors.readEnd, "\r\n"),
                  std::string("zolvex: no key can end the wait without a terminal; kill ") +
                      c.killOption + " " + std::to_string(run.session.pid()) + " ends it\r\n");
        ASSERT_NO_FATAL_FAILURE(expectSleepingWait(run.session));

        run.session.sendSignal(c.signalNumber);
        const auto status = run.session.waitForExit();
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(*status, c.status);
        const std::vector<std::string> lines = splitCrLfLines(readAll(run.errors.readEnd));
        if (c.messageLine.empty()) {
            EXPECT_TRUE(lines.empty()) << lines.front();
        } else {
            ASSERT_GE(lines.size(), 3u);
            EXPECT_EQ(lines[0], c.messageLine);
            EXPECT_EQ(lines[1], tracebackHeader);
        }
        EXPECT_EQ(readAll(run.output.readEnd), "");
        EXPECT_EQ(run.session.terminalMode(), run.session.initialTerminalMode());
    }
}

}  // namespace
}  // namespace zolvex::testing
