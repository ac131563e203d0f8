/*
 * Checks utf8SequenceLength on sequences of one to four bytes, and on malformed or empty input,
 * where it gives 0.
 */
#include "root_sweep/figure/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

namespace root_sweep::figure {
namespace {

TEST(Utf8Text, SequenceLengthsAndCodePoints) {
    const struct {
        std::string text;
        std::size_t length;
        char32_t codePoint;
    } cases[] = {
        {"A", 1, U'A'},
        {"\u00B2", 2, U'\u00B2'},
        {"\u2212", 3, U'\u2212'},
        {"\U0010FFFF", 4, U'\U0010FFFF'},
        {"\xC1\xBF", 0, 0},      // overlong
        {"\xBF", 0, 0},          // a continuation byte alone
        {"\xF0\x9D\x91", 0, 0},  // cut short
        {"", 0, 0},
    };
    for (const auto& c : cases) {
        char32_t codePoint = 0;
        EXPECT_EQ(utf8SequenceLength(c.text, codePoint), c.length) << c.text;
        // The code point is compared only for well-formed input; for a length of 0 these cases set
        // no expectation on it.
        if (c.length != 0) {
            EXPECT_EQ(codePoint, c.codePoint) << c.text;
        }
    }
}

}  // namespace
}  // namespace root_sweep::figure
