// The characters of a field besides its digits and signs: the blanks that pad it, and
// the asterisks that fill a field too narrow for its value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zolvex::report_output {

// `count` blanks at out; nothing when count is 0 or less.
inline void writeBlanks(char* out, std::int64_t count) {
    if (count > 0) std::memset(out, ' ', static_cast<std::size_t>(count));
}

// A whole field of w asterisks: its value does not fit in it.
inline void writeAsterisks(char* out, std::int64_t w) {
    if (w > 0) std::memset(out, '*', static_cast<std::size_t>(w));
}

}  // namespace zolvex::report_output
