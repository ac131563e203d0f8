// The run-time error report as standard error shows it, and the exit it leads to. Every
// report runs in a child process: a severe one ends the process.
#include "run_control/error_report.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "report_output/console_output.h"
#include "run_control/message_catalogue.h"
#include "run_control/run_end.h"
#include "run_control/traceback.h"
#include "tests/support/child_process.h"
#include "tests/support/report_lines.h"

namespace zolvex::run_control {
namespace {

using report_output::consoleOutput;
using testing::ChildOutcome;
using testing::isTracebackRow;
using testing::runInChild;
using testing::splitCrLfLines;
using testing::tracebackHeader;

// Written to standard output only if reportRunTimeError returns to the child. A case with exit
// status 0 expects this text; a severe case expects empty output, because the process ends inside
// the report.
constexpr const char* returned = "returned";

// Every line ends in exactly one CR LF: no bare LF, no doubled CR, nothing unterminated.
void expectCrLfLines(const std::string& text) {
    std::size_t lineFeeds = 0, crLfs = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') ++lineFeeds;
        // compare clamps its length at the end of the text, so the last character alone never
        // counts as a CR LF. Equal counts therefore mean every LF has its CR.
        if (text.compare(i, 2, "\r\n") == 0) ++crLfs;
    }
    EXPECT_EQ(lineFeeds, crLfs) << text;
    EXPECT_EQ(text.find("\r\r"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << text;
}

// One row of the report table. exitStatus 0 means the report returns to its caller; any other
// value is the status the child must exit with. When osError is given, messageLines starts with
// the system's text for it, ahead of the numbered line.
struct ReportCase {
    const char* name;
    int number;
    std::vector<ReportInsert> inserts;
    int osError;
    std::vector<std::string> messageLines;  // the lines before the traceback
    int exitStatus;
};

// The inserts are handed over as a braced list, so the vector is unpacked into a fixed count.
// Entries past the second are never passed.
void report(const ReportCase& c) {
    switch (c.inserts.size()) {
        case 0:
            reportRunTimeError(c.number, {}, c.osError);
            break;
        case 1:
            reportRunTimeError(c.number, {c.inserts[0]}, c.osError);
            break;
        default:
            reportRunTimeError(c.number, {c.inserts[0], c.inserts[1]}, c.osError);
    }
}

TEST(ErrorReport, MessageLinesThenTracebackThenTheExitOfTheSeverity) {
    // The system's text for ENOSPC, with the same prefix as every report line. It comes before the
    // severe line that cites it.
    const std::string full = std::string("zolvex: ") + strerror(ENOSPC);
    // Among these rows, 99999 stands for a code with no system text, which yields the
    // FormatMessage line instead. The row for 61 shows that %d and %s stay literal when no insert
    // fills them.
    const ReportCase cases[] = {
        {"error returns",
         200,
         {"control-C"},
         noOsError,
         {"zolvex: error (200): program aborting due to control-C event"},
         0},
        {"write error with its system error",
         38,
         {-1, "CONOUT$"},
         ENOSPC,
         {full, "zolvex: severe (38): error during write, unit -1, file CONOUT$"},
         38},
        {"code the system cannot describe",
         38,
         {-1, "CONOUT$"},
         99999,
         {"zolvex: FormatMessage failed for sysmem message number 99999",
          "zolvex: severe (38): error during write, unit -1, file CONOUT$"},
         38},
        {"text without placeholders ignores inserts",
         41,
         {-1, "CONOUT$"},
         noOsError,
         {"zolvex: severe (41): insufficient virtual memory"},
         41},
        {"long text",
         105,
         {-1, "CONOUT$"},
         noOsError,
         {"zolvex: severe (105): there is no data-edit-descriptor to match a data-item in the "
          "I/O list, unit -1, file CONOUT$"},
         105},
        {"placeholder without insert stays",
         61,
         {},
         noOsError,
         {"zolvex: severe (61): format/variable-type mismatch, unit %d, file %s"},
         61},
        {"processor fault",
         170,
         {},
         noOsError,
         {"zolvex: severe (170): Program Exception - stack overflow"},
         170},
    };
    for (const ReportCase& c : cases) {
        // Each case runs in its own child, so a severe report's exit ends only that child. The
        // traceback context is created before the report so that a traceback follows the message
        // lines.
        const ChildOutcome outcome = runInChild([&] {
            createTracebackContext();
            report(c);
            (void)!write(1, returned, std::strlen(returned));
        });
        EXPECT_TRUE(outcome.exited) << c.name;
        EXPECT_EQ(outcome.code, c.exitStatus) << c.name;
        EXPECT_EQ(outcome.standardOutput, c.exitStatus == 0 ? returned : "") << c.name;
        expectCrLfLines(outcome.standardError);
        const auto lines = splitCrLfLines(outcome.standardError);
        const std::size_t count = c.messageLines.size();
        // At least count + 2 lines are needed: the message lines, the traceback header and at
        // least one traceback row.
        ASSERT_GT(lines.size(), count + 1) << c.name << "\n" << outcome.standardError;
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + count), c.messageLines)
            << c.name;
        EXPECT_EQ(lines[count], tracebackHeader) << c.name;
        for (std::size_t i = count + 1; i < lines.size(); ++i) {
            EXPECT_TRUE(isTracebackRow(lines[i])) << c.name << ": " << lines[i];
        }
    }
}

// Once the context is released, standard error holds only the system-error line and the severe
// line, with no traceback header.
TEST(ErrorReport, NoTracebackWithoutItsContext) {
    const ChildOutcome outcome = runInChild([] {
        createTracebackContext();
        releaseTracebackContext();
        reportRunTimeError(38, {-1, "CONOUT$"}, EPIPE);
    });
    EXPECT_EQ(outcome.code, 38);
    EXPECT_EQ(outcome.standardError,
              std::string("zolvex: ") + strerror(EPIPE) +
                  "\r\nzolvex: severe (38): error during write, unit -1, file CONOUT$\r\n");
}

TEST(ErrorReport, ReportDuringAnotherTracebackKeepsItsMessageLine) {
    const ChildOutcome outcome = runInChild([] {
        createTracebackContext();
        // With another traceback lease held, standard error must still get the message line, and
        // nothing after it.
        TracebackLease another;
        reportRunTimeError(200, {"control-BREAK"});
    });
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(outcome.standardError,
              "zolvex: error (200): program aborting due to control-BREAK event\r\n");
}

TEST(ErrorReport, ReportAndEndFromAnotherThreadNeverWaitForTheUnfinishedStatement) {
    const ChildOutcome outcome = runInChild([] {
        createTracebackContext();
        // A statement begun on console output and holding text is never ended. The other thread's
        // report and endRun(2) must finish regardless, and the text never reaches standard output.
        report_output::Statement unfinished(consoleOutput());
        // A failed setup exits with 90, which no expected exit status matches.
        if (!unfinished.begun().ok() || !unfinished.append("never written").ok()) _exit(90);
        std::thread([] {
            reportRunTimeError(200, {"window-CLOSE"});
            endRun(2);
        }).join();
    });
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.code, 2);
    EXPECT_EQ(outcome.standardOutput, "");
    const auto lines = splitCrLfLines(outcome.standardError);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "zolvex: error (200): program aborting due to window-CLOSE event");
    EXPECT_EQ(lines[1], tracebackHeader);
}

// Each report is its message line followed at once by its own traceback: standard error
// is held across both, so no other report comes between them, and no report finds
// another's traceback in progress.
TEST(ErrorReport, ReportsOfConcurrentThreadsNeverInterleave) {
    // Three threads each make 40 reports, which gives the 120 message lines counted at the end.
    const ChildOutcome outcome = runInChild([] {
        createTracebackContext();
        std::vector<std::thread> threads;
        for (const char* event : {"control-C", "control-BREAK", "window-CLOSE"}) {
            threads.emplace_back([event] {
                for (int i = 0; i < 40; ++i) reportRunTimeError(200, {event});
            });
        }
        for (std::thread& thread : threads) thread.join();
    });
    EXPECT_EQ(outcome.code, 0);
    expectCrLfLines(outcome.standardError);
    const auto lines = splitCrLfLines(outcome.standardError);
    std::size_t messageLines = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const bool isMessage = line.rfind("zolvex: error (200): program aborting due to ", 0) == 0;
        messageLines += isMessage;
        EXPECT_TRUE(isMessage || line == tracebackHeader || isTracebackRow(line)) << line;
        // A message line directly followed by the header shows that no other report's lines got
        // between a message and its traceback.
        if (isMessage) {
            ASSERT_LT(i + 1, lines.size());
            EXPECT_EQ(lines[i + 1], tracebackHeader) << "after line " << i << ": " << line;
        }
    }
    EXPECT_EQ(messageLines, 120u);
}

// noinline keeps storeThrough a separate function whose address locateModule can place. With the
// sanitizers off, the store to address 16 raises SIGSEGV rather than a sanitizer report.
__attribute__((noinline, no_sanitize("address", "undefined"))) void storeThrough(
    volatile int* target) {
    *target = 1;
}

// SIGSEGV handler that passes the signal's machine context, so the traceback begins at the
// faulting instruction instead of inside the handler.
void reportFault(int, siginfo_t*, void* context) {
    reportRunTimeErrorAtFault(processorFaultMessage(platform::ProcessorFault::accessViolation),
                              context);
}

TEST(ErrorReport, FaultTracebackStartsAtTheFaultingInstruction) {
    platform::ModuleLocation faulting;
    ASSERT_TRUE(platform::locateModule(reinterpret_cast<std::uintptr_t>(&storeThrough), faulting));
    const ChildOutcome outcome = runInChild([] {
        createTracebackContext();
        // The handler runs on an alternate stack (SA_ONSTACK), so it has a stack of its own to
        // report from.
        static char alternateStack[65536];
        stack_t stack{};
        stack.ss_sp = alternateStack;
        stack.ss_size = sizeof alternateStack;
        sigaltstack(&stack, nullptr);
        struct sigaction onFault {};
        onFault.sa_sigaction = reportFault;
        onFault.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigaction(SIGSEGV, &onFault, nullptr);
        storeThrough(reinterpret_cast<volatile int*>(16));
    });
    EXPECT_TRUE(outcome.exited);
    // 157 is the severe number on the access-violation line, used as the exit status.
    EXPECT_EQ(outcome.code, 157);
    const auto lines = splitCrLfLines(outcome.standardError);
    ASSERT_GE(lines.size(), 3u) << outcome.standardError;
    EXPECT_EQ(lines[0], "zolvex: severe (157): Program Exception - access violation");
    EXPECT_EQ(lines[1], tracebackHeader);
    // The first traceback row starts with the module's file name padded with spaces to 17
    // characters.
    std::string image = faulting.fileName;
    image.resize(17, ' ');
    EXPECT_EQ(lines[2].substr(0, 17), image);
    // Columns 19 to 26 hold the address in hex. It must fall within 64 bytes past storeThrough's
    // displayed address, that is, inside storeThrough's own code.
    const std::uintptr_t pc = std::stoull(lines[2].substr(19, 8), nullptr, 16);
    EXPECT_GE(pc, faulting.displayedAddress);
    EXPECT_LT(pc, faulting.displayedAddress + 64);
}

}  // namespace
}  // namespace zolvex::run_control
