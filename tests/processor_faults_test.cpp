// Processor faults in the program's routine: the catalogue message of the fault's kind,
// a traceback that starts at the faulting instruction, and the number as exit status.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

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
        {"divide", 161, "Program Exception - integer divide by zero", true},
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
    EXPECT_NE(routineAt(FAULTING_PROGRAM, pc).find("accessNull"), std::string::npos)
        << "PC " << pc;
}

}  // namespace
}  // namespace zolvex::testing
