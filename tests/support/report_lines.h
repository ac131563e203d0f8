// The lines of a run-time error report as tests compare them: split at CR LF, the
// traceback header, and the shape of a traceback row.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zolvex::testing {

// "a\r\nb\r\n" -> {"a", "b"}. A last line without CR LF is kept; any other lone CR or
// LF stays inside its line, so a wrong terminator shows in the comparison.
inline std::vector<std::string> splitCrLfLines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find("\r\n");
        if (end == text.npos) {
            lines.emplace_back(text);
            break;
        }
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(end + 2);
    }
    return lines;
}

inline const std::string tracebackHeader =
    "Image              PC        Routine            Line        Source             ";

// Image in 17, two blanks, the PC in 8 capital hexadecimal digits (or 8 asterisks, for
// an address wider than that), then the three "Unknown" columns.
inline bool isTracebackRow(const std::string& line) {
    const std::string unknownColumns = "  Unknown" + std::string(15, ' ') + "Unknown  Unknown";
    if (line.size() != 27 + unknownColumns.size() || line.compare(17, 2, "  ") != 0) {
        return false;
    }
    if (line.compare(19, 8, "********") == 0) {
        return line.compare(27, std::string::npos, unknownColumns) == 0;
    }
    for (std::size_t i = 19; i < 27; ++i) {
        const char c = line[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    }
    return line.compare(27, std::string::npos, unknownColumns) == 0;
}

}  // namespace zolvex::testing
