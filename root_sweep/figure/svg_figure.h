// The figure as one self-contained SVG 1.1 document, for a screen and for print: no
// external font, image, script or style sheet, a generic font family, the same bytes for
// the same figure. A program that checks the picture finds its parts by their marks:
//   <rect id="plot-area" x= y= width= height= data-x-min= data-x-max= data-y-min=
//         data-y-max= .../>   the log plane and the ranges of its axes
//   <rect id="exact-band" .../>   the floor band of exact results, when there is one
//   <g id="series-COLUMN" data-column="COLUMN" data-color="#rrggbb" data-exact-y=...>
//         one per series, in drawing order; data-exact-y is the centre of its lane
// A point maps to x = left + width * (log b - log x-min) / (log x-max - log x-min), and
// likewise upwards for |y|, clamped to the frame; an exact one to its lane.
#pragma once

#include <string>

#include "root_sweep/figure/figure.h"

namespace root_sweep::figure {

std::string svg(const Figure& figure);

}  // namespace root_sweep::figure
