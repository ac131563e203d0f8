// Text placed in an XML document: character data and attribute values, and the ids of
// elements.
#pragma once

#include <string>
#include <string_view>

namespace root_sweep::figure {

// Safe as character data and inside a double- or single-quoted attribute: & < > " '
// become references; a control character that XML 1.0 does not allow, and a byte that
// is not part of well-formed UTF-8, become U+FFFD. "a < b & \"c\"" ->
// "a &lt; b &amp; &quot;c&quot;".
std::string xmlEscaped(std::string_view text);

// A valid XML id that keeps the letters, digits, '-' and '_' of the text, every other
// character as '-', prefixed: "relerr_f32 textbook", "series-" ->
// "series-relerr_f32-textbook".
std::string xmlId(std::string_view prefix, std::string_view text);

}  // namespace root_sweep::figure
