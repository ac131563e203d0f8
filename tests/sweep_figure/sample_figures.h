// Small figures for the tests of the figure's drawings: the parts of a sweep's figure,
// on axes whose decades map to round positions.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "root_sweep/figure/figure.h"

namespace root_sweep::figure::testing {

inline Series sampleSeries(std::string column, Color color, char glyph, std::vector<Point> points) {
    return {"label of " + column, std::move(column),   color,
            LineStyle::dashed,    MarkerShape::square, glyph,
            std::move(points)};
}

// b from 1 to 1e10 across, errors from 1e-18 to 10 up: on the SVG page x = 110 + 79.5 k
// for b = 10^k, and y = 530 - 460 (k + 18) / 19 for an error of 10^k.
inline Figure sampleFigure() {
    Figure figure;
    figure.title = "Cancellation in the small root of x\u00B2 + bx + 1 = 0";
    figure.x = {"b", LogRange{1, 1e10}};
    figure.y = {"relative error", LogRange{1e-18, 10}};
    const double u = std::ldexp(1.0, -24);
    std::vector<Point> textbook, rearranged;
    for (int k = 0; k <= 40; ++k) {
        const double b = 3 * std::pow(10.0, k / 4.0);
        textbook.push_back({b, std::min(1.0, u * b * b / 2)});
        rearranged.push_back({b, k % 5 == 0 ? 0.0 : u / (1 + k % 3)});
    }
    figure.series = {sampleSeries("relerr_f32_textbook", {213, 94, 0}, '*', textbook),
                     sampleSeries("relerr_f32_rearranged", {0, 114, 178}, 'o', rearranged)};
    figure.guides = {{"unit roundoff", u, 0, {102, 102, 102}, LineStyle::solid, '-'},
                     {"predicted growth", u / 2, 2, {102, 102, 102}, LineStyle::dashed, '/'}};
    figure.plateau = Plateau{"computed as 0", 1};
    figure.annotations = {{40, 3.0677194e-05, "b = 40\n3.0677194E-05"}};
    return figure;
}

}  // namespace root_sweep::figure::testing
