// Processor faults in the program's routine: the catalogue message of the fault's kind,
// a traceback that starts at the faulting instruction, and the number as exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/child_setup.h"
#include "tests/support/pty_session.h"
#include "tests/support/report_lines.h"

namespace zolvex::testing {
namespace {

// How far into the faulting routine its faulting instruction may lie.
constexpr unsigned long routineReach = 64;

TEST(ProcessorFaults, ReportedAsSevereErrorsOfTheirKind) {
    const struct {
        const char* fault;
        int message;
        const char* text;
        bool faultsInTheAnnouncedRoutine;
    } cases[] = {
        {"null", 157, "Program Exception - access violation", true},
        {"stack", 170, "Program Exception - stack overflow", false},
        {"illegal", 159, "Program Exception - illegal instruction", true},
#if !defined(__aarch64__)  // AArch64 divides by zero without a fault: the quotient is 0
        {"divide", 161, "Program Exception - integer divide by zero", true},
#endif
        {"null-while-waiting", 157, "Program Exception - access violation", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        Pipe errors;
        PtyOptions options;
        options.arguments = {c.fault};
        options.standardError = errors.writeEnd;
        PtySession session(FAULTING_PROGRAM, options);
        errors.closeWrite();
        ASSERT_TRUE(session.started()) << session.failure();
        auto status = session.waitForExit(10s);
        const std::string report = readAll(errors.readEnd, 5s);
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(*status, (ExitStatus{true, c.message}));

        const std::vector<std::string> lines = splitCrLfLines(report);
        ASSERT_GE(lines.size(), 3u) << report;
        EXPECT_EQ(lines[0], "zolvex: severe (" + std::to_string(c.message) + "): " + c.text);
        EXPECT_EQ(lines[1].substr(0, 29), "Image              PC        ");
        // The first row is the faulting instruction itself, in the program's own image.
        const std::string& first = lines[2];
        EXPECT_EQ(first.substr(0, 19), "faulting_program   ");
        if (c.faultsInTheAnnouncedRoutine) {
            const std::string announced = session.screen();
            ASSERT_EQ(announced.rfind("routine ", 0), 0u) << announced;
            const unsigned long routine = std::stoul(announced.substr(8), nullptr, 16);
            const unsigned long pc = std::stoul(first.substr(19, 8), nullptr, 16);
            EXPECT_GE(pc, routine);
            EXPECT_LT(pc, routine + routineReach);
        }
        EXPECT_EQ(session.terminalMode(), session.initialTerminalMode());
    }
}

// The first line addr2line -f prints for an address of a program: the routine's name.
std::string routineAt(const std::string& program, const std::string& address) {
    const std::string command = "addr2line -f -e '" + program + "' 0x" + address + " 2>/dev/null";
    std::FILE* answer = popen(command.c_str(), "r");
    if (answer == nullptr) return "";
    char line[512] = {};
    const bool read = std::fgets(line, sizeof line, answer) != nullptr;
    pclose(answer);
    return read ? line : "";
}

// The PC column is the address addr2line takes on the program file, however the program
// was linked (statically and position-independent as shipped, or dynamically).
TEST(ProcessorFaults, FaultingPcIsTheAddressAddr2lineTakes) {
    if (std::system("command -v addr2line >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "addr2line is not installed (binutils)";
    }
    PtyOptions options;
    options.arguments = {"null"};
    PipedSession run(FAULTING_PROGRAM, options);
    ASSERT_TRUE(run.session.started()) << run.session.failure();
    ASSERT_TRUE(run.session.waitForExit(10s).has_value());
    const std::vector<std::string> lines = splitCrLfLines(readAll(run.errors.readEnd));
    ASSERT_GE(lines.size(), 3u);
    const std::string pc = lines[2].substr(19, 8);
    EXPECT_NE(routineAt(FAULTING_PROGRAM, pc).find("accessNull"), std::string::npos) << "PC " << pc;
}

// Fills a pipe until it takes no more, as a reader that has stopped reading leaves it.
std::size_t fillPipe(int writeEnd) {
    const int flags = fcntl(writeEnd, F_GETFL);
    fcntl(writeEnd, F_SETFL, flags | O_NONBLOCK);
    const std::string chunk(4096, '.');
    std::size_t filled = 0;
    for (ssize_t put; (put = write(writeEnd, chunk.data(), chunk.size())) > 0;) {
        filled += static_cast<std::size_t>(put);
    }
    fcntl(writeEnd, F_SETFL, flags);
    return filled;
}

// A fault while standard error is held up by a failed write's report, which keeps its
// lock: in a handler on the same thread (its report must not wait for itself), or on
// another thread that never lets go (its report waits a second, then writes all the
// same). The run ends with the fault's status and the terminal's mode given back.
TEST(ProcessorFaults, FaultWhileAReportHoldsStandardErrorStillEndsTheRun) {
    for (const char* fault : {"null-while-reporting", "null-while-another-thread-reports"}) {
        SCOPED_TRACE(fault);
        const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
        ASSERT_GE(full, 0);
        Pipe errors;
        const std::size_t filler = fillPipe(errors.writeEnd);
        PtyOptions options;
        options.arguments = {fault};
        options.standardOutput = full;
        options.standardError = errors.writeEnd;
        PtySession session(FAULTING_PROGRAM, options);
        close(full);
        errors.closeWrite();
        ASSERT_TRUE(session.started()) << session.failure();
        ASSERT_TRUE(session.stillRunningAfter(500ms)) << "the report was not held up";

        const std::string written = readAll(errors.readEnd, 10s);
        const auto status = session.waitForExit(1s);
        ASSERT_TRUE(status.has_value()) << "still running: the fault's report waits for ever";
        EXPECT_EQ(*status, (ExitStatus{true, 157}));
        ASSERT_GE(written.size(), filler);
        const std::string report = written.substr(filler);
        EXPECT_NE(report.find("zolvex: severe (157): Program Exception - access violation\r\n"),
                  std::string::npos)
            << report;
        EXPECT_EQ(session.terminalMode(), session.initialTerminalMode());
    }
}

// The report of a fault faults in turn (its stack walk meets stack and frame pointers
// outside any stack): the second fault does not start another report, but ends the process by
// its signal, with the terminal's mode given back.
TEST(ProcessorFaults, FaultInsideTheReportEndsTheProcessByItsSignal) {
#if !defined(__x86_64__)
    GTEST_SKIP() << "the broken stack pointer is set up on x86-64 only";
#endif
    PtyOptions options;
    options.arguments = {"fault-in-the-report"};
    options.setUpChild = [] { limitResource(RLIMIT_CORE, 0); };
    PipedSession run(FAULTING_PROGRAM, options);
    ASSERT_TRUE(run.session.started()) << run.session.failure();
    const auto status = run.session.waitForExit(10s);
    ASSERT_TRUE(status.has_value()) << "still running after a fault inside the report";
    EXPECT_EQ(*status, (ExitStatus{false, SIGSEGV}));
    EXPECT_EQ(readAll(run.errors.readEnd, 5s), "") << "a report was written after all";
    EXPECT_EQ(run.session.terminalMode(), run.session.initialTerminalMode());
}

// A system-call filter refuses the alternate signal stack: the program says at start-up
// that a stack overflow cannot be reported; other faults still are.
TEST(ProcessorFaults, WithoutAnAlternateStackItSaysSoAtStartUp) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer needs an alternate stack of its own at start-up";
#endif
    const std::string warning = std::string("zolvex: a stack overflow cannot be reported, ") +
                                "no alternate signal stack: " + std::strerror(ENOMEM);
    const struct {
        const char* fault;
        ExitStatus status;
        const char* messageLine;  // after the warning; nullptr: no report at all
    } cases[] = {
        {"null", {true, 157}, "zolvex: severe (157): Program Exception - access violation"},
        {"stack", {false, SIGSEGV}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        PtyOptions options;
        options.arguments = {c.fault};
        options.setUpChild = [] {
            limitResource(RLIMIT_CORE, 0);
            failSystemCall(SYS_sigaltstack, ENOMEM);
        };
        PipedSession run(FAULTING_PROGRAM, options);
        ASSERT_TRUE(run.session.started()) << run.session.failure();
        const auto status = run.session.waitForExit(10s);
        const std::vector<std::string> lines = splitCrLfLines(readAll(run.errors.readEnd, 5s));
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(*status, c.status);
        ASSERT_GE(lines.size(), 1u);
        EXPECT_EQ(lines[0], warning);
        if (c.messageLine != nullptr) {
            ASSERT_GE(lines.size(), 3u);
            EXPECT_EQ(lines[1], c.messageLine);
            EXPECT_EQ(lines[2], tracebackHeader);
        } else {
            EXPECT_EQ(lines.size(), 1u);
        }
    }
}

}  // namespace
}  // namespace zolvex::testing
