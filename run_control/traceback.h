// The traceback of a run-time error report: a header and one row per stack frame of
// the reporting thread, within the report's fixed text budget, one traceback at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/stack_walk.h"

namespace zolvex::run_control {

// The whole text of one report, its terminating zero byte included.
constexpr std::size_t reportTextCapacity = 16384;

// A text in a fixed area: what does not fit is cut at the end; the terminating zero
// always fits. Appending allocates nothing, so a fault handler can build one.
class ReportText {
  public:
    ReportText(char* area, std::size_t capacity);
    // Appends what fits; false when the text had to be cut (and stays full from then).
    bool append(std::string_view text);
    // Appends one line and its CR LF. A line that does not fit is cut so that its CR LF
    // still does: a cut traceback ends on a whole line, like every other report.
    bool appendLine(std::string_view body);
    bool isCut() const { return cut_; }
    std::string_view view() const { return {area_, length_}; }

  private:
    char* area_;
    std::size_t capacity_;  // > 0: the zero byte's place
    std::size_t length_ = 0;
    bool cut_ = false;
};

// The traceback context: made once at start-up, released by endRun. A report made
// while it does not exist carries no traceback.
void createTracebackContext();
void releaseTracebackContext();
bool tracebackContextExists();

using ModuleLocator = bool (*)(std::uintptr_t address, platform::ModuleLocation& location);

// Appends the header, one row per frame and, for a walk that broke off, the
// abnormal-end lines. Stops at the first row that does not fit.
void appendTracebackRows(ReportText& text, const platform::StackFrame* frames,
                         platform::StackWalk walk, ModuleLocator locate = &platform::locateModule);

// Only one traceback is produced at a time in the process: a lease holds the report
// area and the frame table that every traceback shares. Taking it never waits.
class TracebackLease {
  public:
    TracebackLease();
    ~TracebackLease();
    TracebackLease(const TracebackLease&) = delete;
    TracebackLease& operator=(const TracebackLease&) = delete;

    bool held() const { return held_; }
    // The empty 16,384-byte report text; only while held.
    ReportText reportText();
    // Walks the calling thread's stack, from the faulting instruction when faultContext
    // is given, and appends the traceback; only while held.
    void appendTraceback(ReportText& text, const void* faultContext);

  private:
    bool held_;
};

}  // namespace zolvex::run_control
