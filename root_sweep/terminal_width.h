// The width of the terminal that standard output shows on, for the text plot after the
// table.
#pragma once

#include <optional>

namespace root_sweep {

// A terminal that reports no width (a size of 0) is taken as this wide.
inline constexpr int usualTerminalColumns = 80;

// The columns of the terminal on standard output; nothing when standard output is no
// terminal (a file, a pipe, a log), which gets the table alone.
std::optional<int> standardOutputColumns();

}  // namespace root_sweep
