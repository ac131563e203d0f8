/*
 * Builds a zero-terminated text in the caller's area, tracking its length and a cut flag that
 * never clears. Once cut, every later append adds nothing and returns false.
 */
#include "run_control/report_text.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace zolvex::run_control {

// With capacity 0 the room arithmetic below would wrap around. The zero is written at once so the
// area reads as an empty string before any append.
ReportText::ReportText(char* area, std::size_t capacity) : area_(area), capacity_(capacity) {
    assert(capacity > 0);
    area_[0] = '\0';
}

bool ReportText::append(std::string_view text) {
    if (cut_) return false;
    // length_ never passes capacity_ - 1, so room cannot wrap. With capacity 8 and length 5, room
    // is 2: appending "abc" keeps "ab" and marks the text cut.
    const std::size_t room = capacity_ - 1 - length_;
    const std::size_t taken = std::min(room, text.size());
    std::memcpy(area_ + length_, text.data(), taken);
    length_ += taken;
    area_[length_] = '\0';
    cut_ = taken < text.size();
    return !cut_;
}

bool ReportText::appendLine(std::string_view body) {
    if (cut_) return false;
    const std::size_t room = capacity_ - 1 - length_;
    if (room < lineEnd.size()) {
        cut_ = true;
        return false;
    }
    // whole is decided before the appends change the room. With room 6, body "abcdef" needs 8, so
    // "abcd\r\n" is written and the text is marked cut.
    const bool whole = body.size() + lineEnd.size() <= room;
    append(body.substr(0, room - lineEnd.size()));
    append(lineEnd);
    cut_ = !whole;
    return whole;
}

}  // namespace zolvex::run_control
