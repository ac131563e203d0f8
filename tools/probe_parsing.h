// Reading the words of one probe request: the value, its bit pattern and the counts.
// Every parser returns false and sets `error` to what is wrong with the word.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zolvex::report_output::probe {

// A binary32 or binary64 value given by its bit pattern.
struct ProbeValue {
    bool single = false;
    float f32 = 0;
    double f64 = 0;
};

// The request's words, split at blanks and tabs.
std::vector<std::string_view> splitWords(std::string_view line);

// "f32 3800ab63" or "f64 0x3ff0000000000000": 8 or 16 hex digits, with or without 0x.
bool parseValue(std::string_view format, std::string_view hexBits, ProbeValue& value,
                std::string& error);

// A decimal count no smaller than `lowest`; `what` names it in the error.
bool parseCount(std::string_view word, int lowest, std::string_view what, int& count,
                std::string& error);

// Words counted from the request's name: requires exactly `expected` words.
bool expectWords(std::span<const std::string_view> words, std::size_t expected,
                 std::string_view usage, std::string& error);

}  // namespace zolvex::report_output::probe
