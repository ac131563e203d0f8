// The text of one run-time error report, built in a fixed area: its message lines and its
// traceback, with CR LF at the end of every line.
#pragma once

#include <cstddef>
#include <string_view>

namespace zolvex::run_control {

// The whole text of one report, its terminating zero byte included.
constexpr std::size_t reportTextCapacity = 16384;

// Every line of a report ends with it.
constexpr std::string_view lineEnd = "\r\n";

// A text in a fixed area: what does not fit is cut at the end; the terminating zero
// always fits. Appending allocates nothing, so a fault handler can build one.
class ReportText {
  public:
    // capacity > 0: room for the zero byte at least.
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

}  // namespace zolvex::run_control
