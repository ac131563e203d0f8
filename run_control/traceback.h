// The traceback of a run-time error report: a header and one row per stack frame of
// the reporting thread, within the report's fixed text budget, one traceback at a time.
#pragma once

#include <cstdint>

#include "platform/stack_walk.h"
#include "run_control/report_text.h"

namespace zolvex::run_control {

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
