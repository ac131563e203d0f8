// Reading UTF-8 text one character at a time.
#pragma once

#include <cstddef>
#include <string_view>

namespace root_sweep::figure {

// The length of the well-formed UTF-8 sequence at the start of the text, with its code
// point; 0 when the text does not start with one (a stray continuation byte, an overlong
// form, a surrogate, a code point past U+10FFFF, a sequence cut short) or is empty.
std::size_t utf8SequenceLength(std::string_view text, char32_t& codePoint);

}  // namespace root_sweep::figure
