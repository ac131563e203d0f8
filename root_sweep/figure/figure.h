// A log-log figure of relative errors: b across, the error's magnitude up, one curve per
// computed quantity, with the lines a reader measures them against. The figure knows
// nothing of how its points were computed; svg() and textPlot() draw it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace root_sweep::figure {

struct Color {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

// With the colour, the line style tells the curves apart on a page printed in greyscale.
enum class LineStyle { solid, dashed, dotted, dashDot };

// A series' mark: in the legend, on the floor band of exact results, and on a point with
// no neighbour to join it to.
enum class MarkerShape { circle, square, triangle, diamond };

// x > 0. y is a relative error; its magnitude is drawn, and 0 (an exact result, which a
// log axis cannot show) goes to the floor band labelled exactLabel. A point whose x is
// not a positive finite number, or whose y is NaN, is left out and breaks the curve.
struct Point {
    double x = 0;
    double y = 0;
};

struct Series {
    std::string label;   // in the legend
    std::string column;  // the column of the data file the points come from
    Color color;
    LineStyle line = LineStyle::solid;
    MarkerShape marker = MarkerShape::circle;
    char glyph = '*';  // its character in the text plot
    std::vector<Point> points;
};

// y = coefficient * x^exponent, a straight line in log-log: exponent 0 is a level (the
// unit roundoff 2^-24), exponent 2 the growth u*b^2/(2ac) that theory predicts for the
// textbook formula's small root.
struct GuideLine {
    std::string label;  // in the legend; empty for a second line of a kind already listed
    double coefficient = 1;
    double exponent = 0;
    Color color{96, 96, 96};
    LineStyle line = LineStyle::solid;
    char glyph = '.';
};

// The level where a result carries no correct digit at all: the small root computed as 0
// has a relative error of exactly 1. Drawn as a band under the curves.
struct Plateau {
    std::string label;
    double y = 1;
};

// A point marked and labelled on the figure, such as the one a report prints. A label
// may hold several lines, separated by '\n'.
struct Annotation {
    double x = 1;
    double y = 1;
    std::string label;
};

// An axis range: 0 < low < high.
struct LogRange {
    double low = 1;
    double high = 10;
};

struct Axis {
    std::string title;
    std::optional<LogRange> range;  // when absent (or not 0 < low < high): the data's decades
};

// The scale on the right of the figure, read from the relative error e beside it.
enum class SecondScale {
    none,
    correctDigits,  // -log10(e)
    correctBits,    // -log2(e)
};

struct Figure {
    std::string title;
    Axis x;
    Axis y;
    SecondScale secondScale = SecondScale::correctDigits;
    std::string exactLabel = "exact";
    std::vector<Series> series;
    std::vector<GuideLine> guides;
    std::optional<Plateau> plateau;
    std::vector<Annotation> annotations;
};

// Where a point goes: on the log plane, on the floor band of exact results, or nowhere.
enum class Placement { plane, exactFloor, omitted };
Placement placementOf(Point point);

// The ranges the figure is drawn over: the axis's own when it has a valid one; otherwise
// the whole decades that hold every point on the plane, with the levels of the
// horizontal guides, the plateau and the annotations for y. A top value that is a whole
// decade gets one more decade above it, so that a plateau at 1 does not lie on the frame.
LogRange xRangeOf(const Figure& figure);
LogRange yRangeOf(const Figure& figure);

// True when some series has an exact result, so that the floor band is drawn.
bool hasExactPoints(const Figure& figure);

}  // namespace root_sweep::figure
