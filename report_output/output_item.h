// One value handed to an output statement.
#pragma once

#include <span>
#include <string_view>

namespace zolvex::report_output {

struct OutputItem {
    enum class Kind : unsigned char { text, single, double_ };

    Kind kind;
    std::string_view text;  // text: every byte counts, trailing blanks included
    float single = 0;
    double double_ = 0;

    static constexpr OutputItem ofText(std::string_view t) { return {Kind::text, t, 0, 0}; }
    static constexpr OutputItem ofSingle(float v) { return {Kind::single, {}, v, 0}; }
    static constexpr OutputItem ofDouble(double v) { return {Kind::double_, {}, 0, v}; }
};

using OutputItems = std::span<const OutputItem>;

}  // namespace zolvex::report_output
