// One value handed to an output statement: a text, a single (IEEE 754 binary32) or a
// double (IEEE 754 binary64).
#pragma once

#include <span>
#include <string_view>

namespace zolvex::report_output {

struct OutputItem {
    enum class Kind : unsigned char { text, binary32, binary64 };

    Kind kind;
    std::string_view text;  // text: every byte counts, trailing blanks included
    float binary32 = 0;
    double binary64 = 0;

    static constexpr OutputItem ofText(std::string_view t) { return {Kind::text, t, 0, 0}; }
    static constexpr OutputItem ofSingle(float v) { return {Kind::binary32, {}, v, 0}; }
    static constexpr OutputItem ofDouble(double v) { return {Kind::binary64, {}, 0, v}; }
};

using OutputItems = std::span<const OutputItem>;

}  // namespace zolvex::report_output
