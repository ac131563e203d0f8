// The layouts of the report's five layout-driven statements, one constant per statement.
#pragma once

#include "report_output/layout.h"

namespace root_comparison::report_layouts {

using namespace zolvex::report_output::layout_notation;

// "x1a:" and x1a (single).
inline constexpr auto x1aLine = layout(A, F(13, 8));  // (A,F13.8)

// "x1aMod, x1T:", x1aMod (single) and x1T (double).
inline constexpr auto x1aModLine = layout(A, F(13, 8), F(13, 9));  // (A,F13.8,F13.9)

// An empty line, then "x2a, x2T:", x2a (single) and x2T (double).
inline constexpr auto x2Line = layout(slash, A, F(13, 5), F(13, 6));  // (/,A,F13.5,F13.6)

// An empty line, then the heading of the relative errors.
inline constexpr auto errorsHeading = layout(slash, A);  // (/,A)

// An empty line, then "Apasa orice tasta".
inline constexpr auto keyPrompt = layout(slash, A);  // (/,A)

}  // namespace root_comparison::report_layouts
