/*
 * Decodes one UTF-8 sequence at the front of a string, checking the lead byte's range, that the
 * continuation bytes are all there and well-formed, and that the value is neither overlong, a
 * surrogate nor past the last code point.
 */
#include "root_sweep/figure/utf8_text.h"

#include <cstdint>

namespace root_sweep::figure {

std::size_t utf8SequenceLength(std::string_view text, char32_t& codePoint) {
    if (text.empty()) return 0;
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(0);
    std::size_t length = 0;
    char32_t smallest = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, smallest = 0x80, codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, smallest = 0x800, codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, smallest = 0x10000, codePoint = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut short returns 0 before any byte past the end is read.
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    // smallest rejects overlong three- and four-byte forms: E0 80 80 would decode to 0, below
    // 0x800.
    if (codePoint < smallest || surrogate || codePoint > 0x10FFFF) return 0;
    return length;
}

}  // namespace root_sweep::figure
