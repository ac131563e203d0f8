// The traceback: its header and rows laid out from frames, the text budget, and a real
// walk of the test's own stack.
#include "run_control/traceback.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/report_lines.h"

namespace zolvex::run_control {
namespace {

using platform::StackFrame;
using platform::StackWalk;
using testing::splitCrLfLines;

constexpr const char* header =
    "Image              PC        Routine            Line        Source             ";
constexpr const char* abnormalEnd = "Stack trace terminated abnormally.";

// Frames at these addresses sit in these modules; any other address is in none.
struct FakeModule {
    std::uintptr_t address;
    const char* fileName;
    std::uintptr_t displayed;
};
constexpr FakeModule fakeModules[] = {
    {0x1000, "roots", 0x4541},
    {0x2000, "seventeen_chars.x", 0xABCDEF},
    {0x3000, "a_much_longer_module_name.so.6", 0x27305},
    {0x5000, "wide", 0x123456789},
    // A tab, a line end, an escape sequence, BEL, DEL and a UTF-8 "ö", each byte of
    // which shows as '?'; '~', the last of printable ASCII, stays.
    {0x6000, "r\to\nots\x1b]0;X\a\x7f\xc3\xb6~", 0x4541},
};

bool locateFake(std::uintptr_t address, platform::ModuleLocation& location) {
    for (const FakeModule& module : fakeModules) {
        if (module.address == address) {
            std::strcpy(location.fileName, module.fileName);
            location.displayedAddress = module.displayed;
            return true;
        }
    }
    return false;
}

// The rows for a chain of frames, each returning into the next, the last into 0.
std::vector<StackFrame> chain(std::vector<std::uintptr_t> pcs) {
    std::vector<StackFrame> frames;
    for (std::size_t i = 0; i < pcs.size(); ++i) {
        frames.push_back({pcs[i], i + 1 < pcs.size() ? pcs[i + 1] : 0});
    }
    return frames;
}

std::string layOut(const std::vector<StackFrame>& frames, bool complete,
                   std::size_t capacity = reportTextCapacity) {
    std::vector<char> area(capacity);
    ReportText text(area.data(), area.size());
    appendTracebackRows(text, frames.data(), StackWalk{static_cast<int>(frames.size()), complete},
                        locateFake);
    return std::string(text.view());
}

// Columns begin at 0, 19, 29, 48 and 60 in the header and in every row.
void expectRowColumns(const std::string& row) {
    ASSERT_GE(row.size(), 67u) << row;
    EXPECT_EQ(row.substr(17, 2), "  ") << row;
    EXPECT_EQ(row.substr(27, 2), "  ") << row;
    EXPECT_EQ(row.substr(29, 19), "Unknown            ") << row;
    EXPECT_EQ(row.substr(48, 12), "   Unknown  ") << row;
    EXPECT_EQ(row.substr(60), "Unknown") << row;
    const std::string pc = row.substr(19, 8);
    if (pc == "********") return;
    for (char digit : pc) {
        EXPECT_TRUE(std::isdigit(digit) || (digit >= 'A' && digit <= 'F')) << row;
    }
}

TEST(Traceback, HeaderAndRowsAreLaidOutInFixedColumns) {
    const auto lines =
        splitCrLfLines(layOut(chain({0x1000, 0x2000, 0x3000, 0x4000, 0x6000}), true));
    const std::vector<std::string> expected = {
        header,
        "roots              00004541  Unknown               Unknown  Unknown",
        "seventeen_chars.x  00ABCDEF  Unknown               Unknown  Unknown",
        "a_much_longer_mod  00027305  Unknown               Unknown  Unknown",
        "                   00004000  Unknown               Unknown  Unknown",
        "r?o?ots?]0;X????~  00004541  Unknown               Unknown  Unknown",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(std::strlen(header), 79u);
    for (std::size_t i = 1; i < lines.size(); ++i) expectRowColumns(lines[i]);
}

// A frame outside every module shows its address; on a 64-bit platform one wider than
// the column (a call into the heap, or to an address that is none) fills it with
// asterisks, and the row keeps its columns.
TEST(Traceback, AddressWiderThanEightDigitsFillsThePcColumnWithAsterisks) {
    const struct {
        std::uintptr_t pc;
        const char* row;
    } cases[] = {
        {0xFFFFFFFF, "                   FFFFFFFF  Unknown               Unknown  Unknown"},
        {0x10, "                   00000010  Unknown               Unknown  Unknown"},
        {0x5000, "wide               ********  Unknown               Unknown  Unknown"},
#if UINTPTR_MAX > 0xFFFFFFFF
        {0x100000000, "                   ********  Unknown               Unknown  Unknown"},
        {0x7F3A12345000, "                   ********  Unknown               Unknown  Unknown"},
        {0x8000000000000000, "                   ********  Unknown               Unknown  Unknown"},
        {UINTPTR_MAX, "                   ********  Unknown               Unknown  Unknown"},
#endif
    };
    for (const auto& c : cases) {
        const auto lines = splitCrLfLines(layOut(chain({c.pc}), true));
        ASSERT_EQ(lines.size(), 2u) << c.row;
        EXPECT_EQ(lines[1], c.row);
        expectRowColumns(lines[1]);
    }
}

TEST(Traceback, WalkEndsAtAZeroReturnAddressOrAZeroProgramCounter) {
    struct {
        const char* name;
        std::vector<StackFrame> frames;
        std::size_t rows;
    } const cases[] = {
        {"after the frame that returns to 0", {{0x1000, 0}, {0x2000, 0}}, 1},
        {"before a frame at 0, without a row", {{0x1000, 0x2000}, {0, 0x3000}, {0x3000, 0}}, 1},
    };
    for (const auto& c : cases) {
        const auto lines = splitCrLfLines(layOut(c.frames, true));
        EXPECT_EQ(lines.size(), 1 + c.rows) << c.name;
    }
}

TEST(Traceback, WalkThatBrokeOffEndsWithTheAbnormalEndLines) {
    struct {
        const char* name;
        std::vector<StackFrame> frames;
        std::vector<std::string> lines;
    } const cases[] = {
        {"after its rows",
         {{0x1000, 0x2000}},
         {header, "roots              00004541  Unknown               Unknown  Unknown", "",
          abnormalEnd}},
        {"without a header when no frame came", {}, {"", abnormalEnd}},
    };
    for (const auto& c : cases) {
        const std::string text = layOut(c.frames, false);
        EXPECT_EQ(splitCrLfLines(text), c.lines) << c.name;
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << c.name;
    }
}

TEST(Traceback, EmptyCompleteWalkWritesNothing) {
    EXPECT_EQ(layOut({}, true), "");
}

TEST(Traceback, TextIsCutAtItsBudgetAndTheTracebackEndsThere) {
    std::vector<std::uintptr_t> pcs(400, 0x1000);
    const std::string messageLine = "zolvex: severe (170): Program Exception - stack overflow\r\n";
    std::vector<char> area(reportTextCapacity);
    ReportText text(area.data(), area.size());
    text.append(messageLine);
    const auto frames = chain(pcs);
    appendTracebackRows(text, frames.data(), StackWalk{400, false}, locateFake);

    EXPECT_TRUE(text.isCut());
    EXPECT_EQ(text.view().size(), reportTextCapacity - 1);  // the zero byte fits
    EXPECT_EQ(area[reportTextCapacity - 1], '\0');
    EXPECT_EQ(text.view().substr(text.view().size() - 2), "\r\n") << "the cut row ends its line";
    const auto lines = splitCrLfLines(text.view().substr(messageLine.size()));
    const std::size_t rowBytes = 69, headerBytes = 81;
    const std::size_t wholeRows =
        (reportTextCapacity - 1 - messageLine.size() - headerBytes) / rowBytes;
    ASSERT_EQ(lines.size(), 1 + wholeRows + 1);  // header, whole rows, the cut row
    for (std::size_t i = 1; i <= wholeRows; ++i) expectRowColumns(lines[i]);
    EXPECT_EQ(lines.back(),
              std::string("roots              00004541  Unknown").substr(0, lines.back().size()));
}

std::string programName() {
    char path[PATH_MAX] = {};
    EXPECT_GT(readlink("/proc/self/exe", path, sizeof path - 1), 0);
    const char* slash = std::strrchr(path, '/');
    return std::string(slash + 1).substr(0, 17);
}

TEST(Traceback, RealWalkStartsInTheProgramItselfAndEndsNormally) {
    createTracebackContext();
    TracebackLease lease;
    ASSERT_TRUE(lease.held());
    ReportText text = lease.reportText();
    lease.appendTraceback(text, nullptr);
    const auto lines = splitCrLfLines(text.view());
    ASSERT_GE(lines.size(), 3u) << text.view();
    EXPECT_EQ(lines[0], header);
    std::string image = programName();
    image.resize(17, ' ');
    EXPECT_EQ(lines[1].substr(0, 17), image);
    for (std::size_t i = 1; i < lines.size(); ++i) expectRowColumns(lines[i]);
    EXPECT_EQ(text.view().find(abnormalEnd), std::string_view::npos);
}

// Walks from here, so that this routine is the one that calls for the walk; returnsTo
// is where it returns to in its caller.
__attribute__((noinline)) StackWalk walkFromHere(StackFrame* frames, int capacity,
                                                 std::uintptr_t& returnsTo) {
    returnsTo = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
    const StackWalk walk = platform::walkStack(nullptr, frames, capacity);
    asm volatile("" ::: "memory");  // no tail call: this frame stays on the stack
    return walk;
}

// The first frame is the routine that called for the walk, not the walker's own: its
// program counter lies inside that routine, and the second frame is where the routine
// returns to.
TEST(Traceback, RealWalkStartsAtTheRoutineThatCallsForIt) {
    StackFrame frames[8];
    std::uintptr_t returnsTo = 0;
    const StackWalk walk = walkFromHere(frames, 8, returnsTo);
    ASSERT_GE(walk.frameCount, 2);
    const auto routine = reinterpret_cast<std::uintptr_t>(&walkFromHere);
    EXPECT_GE(frames[0].programCounter, routine);
    EXPECT_LT(frames[0].programCounter, routine + 1024);  // small, even with sanitizers
    EXPECT_EQ(frames[1].programCounter, returnsTo);
}

TEST(Traceback, OnlyOneTracebackAtATime) {
    TracebackLease first;
    ASSERT_TRUE(first.held());
    {
        TracebackLease second;
        EXPECT_FALSE(second.held());
    }
    bool heldOnAnotherThread = true;
    std::thread([&] { heldOnAnotherThread = TracebackLease().held(); }).join();
    EXPECT_FALSE(heldOnAnotherThread);
}

TEST(Traceback, LeaseIsGivenBackForTheNextTraceback) {
    { TracebackLease first; }
    TracebackLease next;
    EXPECT_TRUE(next.held());
}

}  // namespace
}  // namespace zolvex::run_control
