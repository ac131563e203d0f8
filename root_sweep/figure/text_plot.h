// The figure as plain ASCII text for a terminal: the same curves on log axes, one
// character per series, the legend below.
#pragma once

#include <string>
#include <string_view>

#include "root_sweep/figure/figure.h"

namespace root_sweep::figure {

// The narrowest plot drawn; a narrower request is drawn this wide.
inline constexpr int minimumPlotColumns = 40;
inline constexpr int minimumPlotRows = 4;

// No line is wider than `columns` (at least minimumPlotColumns); the plane takes `rows`
// lines (at least minimumPlotRows), with the title, the row of exact results, the x
// axis and the legend around it. Every line ends with '\n'.
std::string textPlot(const Figure& figure, int columns, int rows);

// The text in ASCII: a few signs of mathematical labels spelled out (U+2212 minus as
// '-', the square root as "sqrt", superscript two as "^2"), any other character
// beyond ASCII, and any control character, as '?'.
std::string asciiText(std::string_view text);

}  // namespace root_sweep::figure
