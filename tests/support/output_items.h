// Output items written as short as the statements' tests read best: text("x1a:"),
// single(x1a), dbl(x1T).
#pragma once

#include <string_view>

#include "report_output/output_item.h"

namespace zolvex::testing {

using report_output::OutputItem;

inline OutputItem text(std::string_view t) {
    return OutputItem::ofText(t);
}
inline OutputItem single(float v) {
    return OutputItem::ofSingle(v);
}
inline OutputItem dbl(double v) {
    return OutputItem::ofDouble(v);
}

}  // namespace zolvex::testing
