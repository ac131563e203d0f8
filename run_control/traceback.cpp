#include "run_control/traceback.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

namespace zolvex::run_control {

namespace {

// "Image" in 19, "PC" in 10, "Routine" in 19, "Line" in 12, "Source" in 19.
constexpr std::string_view header =
    "Image              PC        Routine            Line        Source             ";
constexpr std::string_view abnormalEnd = "Stack trace terminated abnormally.";
constexpr std::string_view unknown = "Unknown";

constexpr std::size_t imageWidth = 17;
constexpr std::size_t routineWidth = 17;
constexpr std::size_t lineWidth = 10;
constexpr std::string_view separator = "  ";
constexpr std::size_t pcDigits = 8;

constexpr std::size_t rowLength = imageWidth + separator.size() + pcDigits + separator.size() +
                                  routineWidth + separator.size() + lineWidth + separator.size() +
                                  unknown.size();
constexpr std::size_t rowLengthInReport = rowLength + lineEnd.size();

// More frames than the report text has room for rows: the walk never stops short of
// what the text can show.
constexpr int frameTableCapacity = reportTextCapacity / rowLengthInReport + 1;
static_assert(frameTableCapacity * rowLengthInReport > reportTextCapacity);

std::atomic<bool> contextExists{false};

// Shared by every traceback; the lease gives one thread at a time the use of them.
// Static, not on the stack: a fault handler runs on a small alternate stack.
std::atomic_flag tracebackBusy = ATOMIC_FLAG_INIT;
char reportArea[reportTextCapacity];
platform::StackFrame frameTable[frameTableCapacity];

// Writes `text` into `field`, cut or filled with blanks to `width`.
std::size_t leftAligned(char* field, std::string_view text, std::size_t width) {
    const std::size_t shown = std::min(text.size(), width);
    std::memcpy(field, text.data(), shown);
    std::memset(field + shown, ' ', width - shown);
    return width;
}

// The module's file name, cut or filled to `width`; a byte outside printable ASCII shows
// as '?', so that a name cannot break its row ("ro\nots" -> "ro?ots") nor send the
// terminal a control sequence, and every row keeps its columns.
std::size_t imageField(char* field, std::string_view fileName, std::size_t width) {
    const std::size_t length = leftAligned(field, fileName, width);
    for (std::size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(field[i]);
        if (byte < 0x20 || byte > 0x7E) field[i] = '?';
    }
    return length;
}

std::size_t rightAligned(char* field, std::string_view text, std::size_t width) {
    const std::size_t shown = std::min(text.size(), width);
    std::memset(field, ' ', width - shown);
    std::memcpy(field + width - shown, text.data(), shown);
    return width;
}

// 0x401A2F -> "00401A2F". A value wider than the column, which only a frame outside
// every module can have on a 64-bit platform (a call through a pointer into the heap, or
// to no address at all), fills it with asterisks, as a number too wide for its field does
// in the report: the row keeps its columns, and no part of the value passes for all of it.
std::size_t pcField(char* field, std::uintptr_t value) {
    if (static_cast<std::uint64_t>(value) >> 4 * pcDigits != 0) {
        std::memset(field, '*', pcDigits);
        return pcDigits;
    }
    for (std::size_t i = pcDigits; i-- > 0; value >>= 4) field[i] = "0123456789ABCDEF"[value & 0xF];
    return pcDigits;
}

bool appendRow(ReportText& text, std::string_view image, std::uintptr_t pc) {
    char row[rowLength];
    std::size_t length = imageField(row, image, imageWidth);
    length += leftAligned(row + length, separator, separator.size());
    length += pcField(row + length, pc);
    length += leftAligned(row + length, separator, separator.size());
    length += leftAligned(row + length, unknown, routineWidth);
    length += leftAligned(row + length, separator, separator.size());
    length += rightAligned(row + length, unknown, lineWidth);
    length += leftAligned(row + length, separator, separator.size());
    length += leftAligned(row + length, unknown, unknown.size());
    return text.appendLine({row, length});
}

}  // namespace

void createTracebackContext() {
    contextExists.store(true);
}
void releaseTracebackContext() {
    contextExists.store(false);
}
bool tracebackContextExists() {
    return contextExists.load();
}

void appendTracebackRows(ReportText& text, const platform::StackFrame* frames,
                         platform::StackWalk walk, ModuleLocator locate) {
    bool fits = true;
    if (walk.frameCount > 0) fits = text.appendLine(header);
    for (int i = 0; fits && i < walk.frameCount; ++i) {
        const platform::StackFrame& frame = frames[i];
        if (frame.programCounter == 0) break;
        platform::ModuleLocation module;
        if (!locate(frame.programCounter, module)) {
            module.fileName[0] = '\0';
            module.displayedAddress = frame.programCounter;
        }
        fits = appendRow(text, module.fileName, module.displayedAddress);
        if (frame.returnAddress == 0) break;
    }
    if (fits && !walk.complete) {
        (void)(text.appendLine("") && text.appendLine(abnormalEnd));
    }
}

TracebackLease::TracebackLease() : held_(!tracebackBusy.test_and_set(std::memory_order_acquire)) {}

TracebackLease::~TracebackLease() {
    if (held_) tracebackBusy.clear(std::memory_order_release);
}

ReportText TracebackLease::reportText() {
    return ReportText(reportArea, sizeof reportArea);
}

__attribute__((noinline)) void TracebackLease::appendTraceback(ReportText& text,
                                                               const void* faultContext) {
    const platform::StackWalk walk =
        platform::walkStack(faultContext, frameTable, frameTableCapacity);
    appendTracebackRows(text, frameTable, walk);
}

}  // namespace zolvex::run_control
