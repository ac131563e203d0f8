/*
 * Parses the words of one probe request: splitting a line on blanks, tabs and carriage returns,
 * reading a format and its hex bit pattern into a float or double, reading counts with a lower
 * bound, and checking how many words came. Each parser returns false and sets the error text on
 * bad input.
 */
#include "tools/probe_parsing.h"

#include <bit>
#include <charconv>
#include <cstdint>

namespace zolvex::report_output::probe {

// The words are views into `line`, so it must outlive them; an empty or all-blank line yields no
// words.
std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t position = 0;
    while (true) {
        position = line.find_first_not_of(" \t\r", position);
        if (position == std::string_view::npos) return words;
        // At the last word find_first_of gives npos, which the min clamps to the line's end.
        const std::size_t end = std::min(line.find_first_of(" \t\r", position), line.size());
        words.push_back(line.substr(position, end - position));
        position = end;
    }
}

bool parseValue(std::string_view format, std::string_view hexBits, ProbeValue& value,
                std::string& error) {
    if (format != "f32" && format != "f64") {
        error = "format must be f32 or f64, not '" + std::string(format) + "'";
        return false;
    }
    value.single = format == "f32";
    const std::size_t digits = value.single ? 8 : 16;
    std::string_view hex = hexBits;
    // The prefix goes before the length check, so "0x3800ab63" counts as the 8 digits f32 needs.
    if (hex.starts_with("0x") || hex.starts_with("0X")) hex.remove_prefix(2);
    std::uint64_t bits = 0;
    const auto [end, code] = std::from_chars(hex.data(), hex.data() + hex.size(), bits, 16);
    // The exact length rejects short patterns that parse, such as "ab63" for f32.
    if (hex.size() != digits || code != std::errc() || end != hex.data() + hex.size()) {
        error = "bits of " + std::string(format) + " must be " + std::to_string(digits) +
                " hex digits, not '" + std::string(hexBits) + "'";
        return false;
    }
    if (value.single) {
        value.f32 = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    } else {
        value.f64 = std::bit_cast<double>(bits);
    }
    return true;
}

bool parseCount(std::string_view word, int lowest, std::string_view what, int& count,
                std::string& error) {
    // A number too large for int fails through `code`; "-3" parses but fails the `lowest` bound.
    const auto [end, code] = std::from_chars(word.data(), word.data() + word.size(), count);
    if (code != std::errc() || end != word.data() + word.size() || count < lowest) {
        error = std::string(what) + " must be a whole number of at least " +
                std::to_string(lowest) + ", not '" + std::string(word) + "'";
        return false;
    }
    return true;
}

bool expectWords(std::span<const std::string_view> words, std::size_t expected,
                 std::string_view usage, std::string& error) {
    // Only an exact count passes, so extra words are an error too.
    if (words.size() == expected) return true;
    error = "expected '" + std::string(usage) + "'";
    return false;
}

}  // namespace zolvex::report_output::probe
