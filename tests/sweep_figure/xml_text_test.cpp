/*
 * Tests xmlEscaped, which turns text into escaped XML character data, and xmlId, which builds an
 * id from a prefix and arbitrary text. Each test runs a table of inputs through one call and
 * compares whole strings.
 */
#include "root_sweep/figure/xml_text.h"

#include <gtest/gtest.h>

#include <string>

namespace root_sweep::figure {
namespace {

using namespace std::string_literals;

TEST(XmlText, MarkupCharactersBecomeReferences) {
    const struct {
        std::string text, escaped;
    } cases[] = {
        {"a < b & \"c\"", "a &lt; b &amp; &quot;c&quot;"},
        {"it's > 1", "it&apos;s &gt; 1"},
        {"&amp;", "&amp;amp;"},  // escaped once more, never taken as a reference
        {"</text><script>", "&lt;/text&gt;&lt;script&gt;"},
        {"", ""},
    };
    // All five predefined entities appear, and an existing reference such as "&amp;" has its '&'
    // escaped again.
    for (const auto& c : cases) EXPECT_EQ(xmlEscaped(c.text), c.escaped) << c.text;
}

// Tab, newline and carriage return are the controls that pass unchanged.
TEST(XmlText, WellFormedUtf8IsKept) {
    const std::string texts[] = {
        "x\u00B2 + bx + 1 = 0",       // two bytes
        "(\u2212b + \u221AD) / 2a",   // three bytes
        "\U0001D465",                 // four bytes: a mathematical italic x
        "tab\tnew line\ncarriage\r",  // the controls that XML allows
    };
    for (const auto& text : texts) EXPECT_EQ(xmlEscaped(text), text);
}

// Each byte of a malformed sequence becomes its own U+FFFD, so overlong, surrogate and too-large
// sequences yield one per byte. A control character or U+FFFE yields one for the whole character.
// A truncated sequence stops at the first byte that cannot continue it, so a quote that follows is
// still escaped.
TEST(XmlText, WhatXmlCannotHoldBecomesTheReplacementCharacter) {
    const std::string replacement = "\uFFFD";
    const struct {
        const char* name;
        std::string text, escaped;
    } cases[] = {
        {"NUL", "a\0b"s, "a" + replacement + "b"},
        {"escape", "\x1B[31m", replacement + "[31m"},
        {"U+FFFE", "\uFFFE", replacement},
        {"stray continuation byte", "a\x80z", "a" + replacement + "z"},
        {"overlong slash", "\xC0\xAF", replacement + replacement},
        {"overlong three bytes", "\xE0\x80\xAF", replacement + replacement + replacement},
        {"surrogate", "\xED\xA0\x80", replacement + replacement + replacement},
        {"past U+10FFFF", "\xF4\x90\x80\x80",
         replacement + replacement + replacement + replacement},
        {"cut short at the end", "ab\xE2\x88", "ab" + replacement + replacement},
        {"cut short before a quote", "\xE2\"", replacement + "&quot;"},
    };
    for (const auto& c : cases) EXPECT_EQ(xmlEscaped(c.text), c.escaped) << c.name;
}

TEST(XmlText, IdsKeepOnlyNameCharacters) {
    const struct {
        const char* text;
        const char* id;
    } cases[] = {
        {"relerr_f32_textbook", "series-relerr_f32_textbook"},
        {"relerr f32\"<x>", "series-relerr-f32--x-"},
        {"", "series-"},
    };
    // Space, quote, '<' and '>' each become '-', and empty text leaves the prefix alone.
    for (const auto& c : cases) EXPECT_EQ(xmlId("series-", c.text), c.id) << c.text;
}

}  // namespace
}  // namespace root_sweep::figure
