// Warnings and notes on standard error: the same on every platform.
#include <algorithm>
#include <charconv>
#include <cstring>

#include "platform/standard_error.h"

namespace zolvex::platform {

// When describeError has no description for the code it returns 0, and the line then ends with ":
// " and nothing after it.
void warnOnStandardError(const char* whatIsLost, int errorCode) {
    char description[256];
    const std::size_t describedLength = describeError(errorCode, description, sizeof description);
    noteOnStandardError({whatIsLost, ": ", {description, describedLength}});
}

void noteOnStandardError(std::initializer_list<std::string_view> parts) {
    constexpr std::string_view prefix = "zolvex: ", lineEnd = "\r\n";
    char line[512];
    // Room for the prefix and parts is kept two bytes short of the buffer, so the line end always
    // fits: 510 bytes of text at most, then "\r\n" makes 512.
    const std::size_t bodyRoom = sizeof line - lineEnd.size();
    std::memcpy(line, prefix.data(), prefix.size());
    std::size_t length = prefix.size();
    for (const std::string_view part : parts) {
        // Once the room is used up, the part that reaches it is cut short and every later part
        // adds nothing.
        const std::size_t taken = std::min(part.size(), bodyRoom - length);
        if (taken > 0) std::memcpy(line + length, part.data(), taken);
        length += taken;
    }
    std::memcpy(line + length, lineEnd.data(), lineEnd.size());
    writeStandardError(line, length + lineEnd.size());
}

NumberText::NumberText(unsigned long number) {
    // A 64-bit unsigned long has at most 20 decimal digits, so the 24-character buffer always
    // holds them.
    length_ = static_cast<std::size_t>(
        std::to_chars(digits_, digits_ + sizeof digits_, number).ptr - digits_);
}

}  // namespace zolvex::platform
