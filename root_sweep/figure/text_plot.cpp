/*
 * Draws a figure as lines of ASCII: a canvas of character cells for the log-log plane plus one
 * extra row for exact results, with a label column on its left and an x axis, titles and a wrapped
 * legend around it. textPlot sizes the label column from the y decade labels, builds a Frame
 * holding both ranges and their scales, then draws guides before series and annotations, so a
 * later mark takes the cell. Glyphs pass through asciiGlyph, and titles and legend labels through
 * asciiText, which turns UTF-8 into ASCII by spelling out superscripts and a few mathematical
 * signs.
 */
#include "root_sweep/figure/text_plot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "root_sweep/figure/decade_ticks.h"
#include "root_sweep/figure/log_scale.h"
#include "root_sweep/figure/utf8_text.h"

namespace root_sweep::figure {

namespace {

constexpr char plateauGlyph = '=';
constexpr char annotationGlyph = '@';
// The exact row's label is cut to this width, and the label column is never made wider.
constexpr std::size_t widestLabel = 8;  // of the y axis' labels, the exact row's included

// The ASCII spelling of the signs that mathematical labels use.
struct Spelling {
    char32_t codePoint;
    std::string_view ascii;
};
// Searched linearly by asciiText for any code point that is neither printable ASCII nor a
// superscript or subscript; a code point missing here becomes '?'.
constexpr Spelling spellings[] = {
    {U'\u2212', "-"}, {U'\u2013', "-"}, {U'\u2014', "--"},    {U'\u221A', "sqrt"}, {U'\u00B7', "*"},
    {U'\u00D7', "x"}, {U'\u2248', "~"}, {U'\u2264', "<="},    {U'\u2265', ">="},   {U'\u00A0', " "},
    {U'\u2009', " "}, {U'\u2202', "d"}, {U'\u03B4', "delta"}, {U'\u00B5', "u"},
};

// Superscript digits and minus, as in 2⁻²⁴; a run of them is written after one '^'.
int superscriptOf(char32_t codePoint) {
    // Superscripts one, two and three sit in Latin-1, apart from the rest, so they need their own
    // cases; 0 means the code point is not a superscript.
    switch (codePoint) {
        case U'\u00B9':
            return '1';
        case U'\u00B2':
            return '2';
        case U'\u00B3':
            return '3';
        case U'\u2070':
            return '0';
        case U'\u207B':
            return '-';
        default:
            break;
    }
    // U+2074 to U+2079 are four to nine in order: U+2077 gives '4' + 3, which is '7'.
    if (codePoint >= U'\u2074' && codePoint <= U'\u2079')
        return '4' + static_cast<int>(codePoint - U'\u2074');
    return 0;
}

// Subscript digits, as in x₂, written as plain digits.
int subscriptOf(char32_t codePoint) {
    // 0 for none cannot be confused with a digit, since every digit returned is at least '0'.
    if (codePoint >= U'\u2080' && codePoint <= U'\u2089')
        return '0' + static_cast<int>(codePoint - U'\u2080');
    return 0;
}

// A glyph that prints as itself on every terminal; '?' for any other.
char asciiGlyph(char glyph) {
    // Space and control characters become '?' too, so a series drawn with ' ' still shows on the
    // canvas.
    return glyph > ' ' && glyph < 0x7F ? glyph : '?';
}

// The picture's lines of cells; a later mark overwrites an earlier one.
using Canvas = std::vector<std::string>;

void put(Canvas& canvas, long row, long column, char glyph) {
    // A mark off the canvas in any direction is dropped, so callers may pass rounded positions
    // that fall outside the plane.
    if (row < 0 || row >= static_cast<long>(canvas.size())) return;
    std::string& line = canvas[static_cast<std::size_t>(row)];
    if (column < 0 || column >= static_cast<long>(line.size())) return;
    line[static_cast<std::size_t>(column)] = asciiGlyph(glyph);
}

std::string trimmedRight(std::string line) {
    // For a line of only spaces find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
    // line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

std::string cut(std::string text, std::size_t width) {
    if (text.size() > width) text.resize(width);
    return text;
}

// Words laid into lines no wider than width; the first line starts with `first`, the
// others with as many spaces. A word longer than a line is split at the line's end.
void appendWrapped(std::string& out, std::string_view first, std::string_view text,
                   std::size_t width) {
    // Later lines are indented by the width of `first`, so the text stays in one column after the
    // glyph: with "  * " each later line starts with four spaces.
    const std::string indent(first.size(), ' ');
    std::string line(first);
    bool lineHasWord = false;
    const auto flush = [&] {
        out += trimmedRight(line) + '\n';
        line = indent;
        lineHasWord = false;
    };
    std::size_t start = 0;
    while (start < text.size()) {
        if (text[start] == ' ') {
            ++start;
            continue;
        }
        const std::size_t end = std::min(text.find(' ', start), text.size());
        // used counts the space that would separate this word from the one before it on the line.
        const std::size_t used = line.size() + (lineHasWord ? 1 : 0);
        // A word that does not fit after others starts a new line; continue reads it again there,
        // where it is alone.
        if (lineHasWord && used + (end - start) > width) {
            flush();
            continue;
        }
        // Only a word alone on its line is cut; the indent leaves it room.
        const std::string_view word = text.substr(start, std::min(end - start, width - used));
        if (lineHasWord) line += ' ';
        line += word;
        lineHasWord = true;
        start += word.size();
    }
    // The last line is flushed even when it holds no word, so an empty text still gives `first`,
    // trimmed, and a newline.
    flush();
}

struct Frame {
    std::size_t labelWidth;
    std::size_t cells;  // the plane's width in characters
    std::size_t rows;
    LogRange xRange;
    LogRange yRange;
    LogScale xCells;
    LogScale yRows;
    // column() and row() round a scale position to the nearest cell; the result may lie off the
    // canvas, where put drops it.
    long column(double x) const { return std::lround(xCells.position(x)); }
    long row(double y) const { return std::lround(yRows.position(y)); }
};

void drawGuides(Canvas& canvas, const Figure& figure, const Frame& frame) {
    // The plateau fills its whole row with '=' and is drawn first, so guides and points overwrite
    // it.
    if (figure.plateau) {
        const long row = frame.row(figure.plateau->y);
        for (std::size_t column = 0; column < frame.cells; ++column) {
            put(canvas, row, static_cast<long>(column), plateauGlyph);
        }
    }
    // Guides are drawn column by column in log space: log y = log10(coefficient) + exponent * log
    // x is the line y = coefficient * x^exponent on log axes.
    const double logLow = std::log10(frame.xRange.low);
    const double logSpan = std::log10(frame.xRange.high) - logLow;
    const double logBottom = std::log10(frame.yRange.low);
    const double logTop = std::log10(frame.yRange.high);
    for (const GuideLine& guide : figure.guides) {
        // The negated test also skips a NaN coefficient, whose logarithm would be meaningless.
        if (!(guide.coefficient > 0)) continue;
        for (std::size_t column = 0; column < frame.cells; ++column) {
            // Dividing by cells - 1 puts the last column exactly at the x range's top: with 33
            // cells, column 16 is the log midpoint.
            const double logX = logLow + logSpan * static_cast<double>(column) /
                                             static_cast<double>(frame.cells - 1);
            const double logY = std::log10(guide.coefficient) + guide.exponent * logX;
            // Parts of a guide beyond the y range are left out rather than clamped to the edge
            // rows.
            if (logY < logBottom || logY > logTop) continue;
            put(canvas, std::lround(frame.yRows.positionOfLog(logY)), static_cast<long>(column),
                guide.glyph);
        }
    }
}

// The canvas' last line, below the plane's rows, is the row of exact results.
void drawSeries(Canvas& canvas, const Figure& figure, const Frame& frame) {
    // The exact row is index rows, the extra line textPlot allocates past the plane's rows.
    const auto exactRow = static_cast<long>(frame.rows);
    for (const Series& series : figure.series) {
        for (const Point& point : series.points) {
            switch (placementOf(point)) {
                case Placement::plane:
                    // Points are placed by |y|, so a negative value lands where its magnitude
                    // would.
                    put(canvas, frame.row(std::fabs(point.y)), frame.column(point.x), series.glyph);
                    break;
                case Placement::exactFloor:
                    put(canvas, exactRow, frame.column(point.x), series.glyph);
                    break;
                case Placement::omitted:
                    break;
            }
        }
    }
    for (const Annotation& annotation : figure.annotations) {
        // An annotation at y = 0, which has no place on a log axis, is put at the bottom of the y
        // range instead.
        const double y = std::fabs(annotation.y) > 0 ? std::fabs(annotation.y) : frame.yRange.low;
        put(canvas, frame.row(y), frame.column(annotation.x), annotationGlyph);
    }
}

// The y labels by row: every labelled decade whose row no other label took.
std::vector<std::string> yLabels(const Frame& frame, std::vector<bool>& tickRows) {
    std::vector<std::string> labels(frame.rows);
    tickRows.assign(frame.rows, false);
    // A label every other row at most.
    const int maxLabels = static_cast<int>(frame.rows + 1) / 2;
    for (const Tick& tick : powerTicks(frame.yRange, 10, maxLabels)) {
        const long row = frame.row(powerOfTen(tick.exponent));
        // Only labelled ticks mark their row with '+'; when two ticks round to one row, the first
        // keeps it.
        if (row < 0 || row >= static_cast<long>(frame.rows)) continue;
        if (tick.labelled && labels[static_cast<std::size_t>(row)].empty()) {
            labels[static_cast<std::size_t>(row)] = decadeText(tick.exponent);
            tickRows[static_cast<std::size_t>(row)] = true;
        }
    }
    return labels;
}

std::string padLeft(const std::string& text, std::size_t width) {
    // A text wider than width is returned whole; the min keeps the subtraction from wrapping.
    return std::string(width - std::min(width, text.size()), ' ') + text;
}

void appendXAxis(std::string& out, const Figure& figure, const Frame& frame, std::size_t columns) {
    // offset is the column of the plane's first cell, after the label column, a space and the axis
    // corner '+'.
    const std::size_t offset = frame.labelWidth + 2;
    std::string axis = std::string(frame.labelWidth + 1, ' ') + '+' + std::string(frame.cells, '-');
    std::string labels(columns, ' ');
    std::size_t labelsEnd = 0;  // one past the last label written
    // As many labels as fit with two spaces between the widest of them.
    std::size_t widest = 1;
    // A first pass over up to 1000 decades finds the widest label, so the number of labels that
    // fit is known before ticks are chosen.
    for (const Tick& tick : powerTicks(frame.xRange, 10, 1000)) {
        widest = std::max(widest, decadeText(tick.exponent).size());
    }
    // With 60 cells and labels 4 wide, at most 60 / (4 + 2) = 10 labels are asked for, and never
    // fewer than one.
    const int maxLabels = std::max(1, static_cast<int>(frame.cells / (widest + 2)));
    for (const Tick& tick : powerTicks(frame.xRange, 10, maxLabels)) {
        const auto column = static_cast<std::size_t>(frame.column(powerOfTen(tick.exponent)));
        // Every tick, labelled or not, marks the axis with '+'.
        axis[offset + column] = '+';
        if (!tick.labelled) continue;
        const std::string text = decadeText(tick.exponent);
        // The label is centred under its tick, clamped at column 0 on the left and, on the next
        // line, so that it ends by the last column.
        const std::size_t centred = offset + column - std::min(offset + column, text.size() / 2);
        const std::size_t start = std::min(centred, columns - text.size());
        // A label that would touch or overlap the one before it, with no space between, is
        // dropped.
        if (start < labelsEnd + (labelsEnd > 0 ? 1 : 0)) continue;
        labels.replace(start, text.size(), text);
        labelsEnd = start + text.size();
    }
    out += axis + '\n';
    out += trimmedRight(labels) + '\n';
    const std::string title = cut(asciiText(figure.x.title), columns);
    // The x title is centred on the plane's middle rather than the whole line, and clamped as the
    // labels are.
    const std::size_t middle = offset + frame.cells / 2;
    const std::size_t start =
        std::min(middle - std::min(middle, title.size() / 2), columns - title.size());
    if (!title.empty()) out += std::string(start, ' ') + title + '\n';
}

void appendLegend(std::string& out, const Figure& figure, std::size_t columns) {
    // Each entry is two spaces, the glyph and a space, with its label wrapped under itself;
    // entries come as series, labelled guides, plateau, then annotations.
    const auto entry = [&](char glyph, const std::string& label) {
        appendWrapped(out, std::string("  ") + asciiGlyph(glyph) + ' ', asciiText(label), columns);
    };
    for (const Series& series : figure.series) entry(series.glyph, series.label);
    for (const GuideLine& guide : figure.guides) {
        // A guide without a label is drawn but left out of the legend.
        if (!guide.label.empty()) entry(guide.glyph, guide.label);
    }
    if (figure.plateau) entry(plateauGlyph, figure.plateau->label);
    for (const Annotation& annotation : figure.annotations)
        entry(annotationGlyph, annotation.label);
}

}  // namespace

std::string asciiText(std::string_view text) {
    std::string ascii;
    bool inSuperscript = false;
    while (!text.empty()) {
        char32_t codePoint = 0;
        const std::size_t length = utf8SequenceLength(text, codePoint);
        // A byte that starts no valid sequence is skipped alone and read as U+FFFD, which the
        // spelling table lacks, so it becomes '?'.
        text.remove_prefix(std::max<std::size_t>(length, 1));
        if (length == 0) codePoint = U'\uFFFD';
        const int superscript = superscriptOf(codePoint);
        if (superscript != 0) {
            // A run of superscripts shares one '^': "x²³" gives "x^23"; any other character ends
            // the run.
            if (!inSuperscript) ascii += '^';
            ascii += static_cast<char>(superscript);
            inSuperscript = true;
            continue;
        }
        inSuperscript = false;
        if (subscriptOf(codePoint) != 0) {
            ascii += static_cast<char>(subscriptOf(codePoint));
        } else if (codePoint == '\n' || codePoint == '\t') {
            ascii += ' ';
        } else if (codePoint >= 0x20 && codePoint < 0x7F) {
            ascii += static_cast<char>(codePoint);
        } else {
            const auto* spelling =
                std::find_if(std::begin(spellings), std::end(spellings),
                             [&](const Spelling& s) { return s.codePoint == codePoint; });
            ascii += spelling != std::end(spellings) ? spelling->ascii : "?";
        }
    }
    return ascii;
}

std::string textPlot(const Figure& figure, int requestedColumns, int requestedRows) {
    // A request below the minimum is raised to it; with the label column at most 8 wide, the plane
    // keeps at least 40 - 8 - 2 = 30 cells.
    const auto columns = static_cast<std::size_t>(std::max(requestedColumns, minimumPlotColumns));
    const auto rows = static_cast<std::size_t>(std::max(requestedRows, minimumPlotRows));
    const bool exactRowShown = hasExactPoints(figure);
    const std::string exactLabel = cut(asciiText(figure.exactLabel), widestLabel);

    // The label column is as wide as its widest label; the plane takes the rest.
    const LogRange yRange = yRangeOf(figure);
    // The exact row's label counts toward the column's width only when that row is shown.
    std::size_t labelWidth = exactRowShown ? exactLabel.size() : 0;
    for (const Tick& tick : powerTicks(yRange, 10, 1000)) {
        labelWidth = std::max(labelWidth, decadeText(tick.exponent).size());
    }
    labelWidth = std::min(labelWidth, widestLabel);
    // The two columns beside the labels hold a space and the axis character, '|' or '+'.
    const std::size_t cells = columns - labelWidth - 2;
    const LogRange xRange = xRangeOf(figure);
    const Frame frame{labelWidth,
                      cells,
                      rows,
                      xRange,
                      yRange,
                      LogScale(xRange, 0, static_cast<double>(cells - 1)),
                      LogScale(yRange, static_cast<double>(rows - 1), 0)};

    // rows + 1 lines: the plane's rows and, last, the exact row, allocated even when it is not
    // printed.
    Canvas canvas(rows + 1, std::string(cells, ' '));
    drawGuides(canvas, figure, frame);
    drawSeries(canvas, figure, frame);

    std::string out;
    if (!figure.title.empty()) out += cut(asciiText(figure.title), columns) + '\n';
    if (!figure.y.title.empty()) out += cut(asciiText(figure.y.title), columns) + '\n';
    std::vector<bool> tickRows;
    const std::vector<std::string> labels = yLabels(frame, tickRows);
    for (std::size_t row = 0; row < rows; ++row) {
        // Each plane row is its label right-aligned, a space, '+' at a labelled decade or '|'
        // elsewhere, then its cells.
        out += trimmedRight(padLeft(labels[row], labelWidth) + ' ' + (tickRows[row] ? '+' : '|') +
                            canvas[row]) +
               '\n';
    }
    if (exactRowShown)
        out += trimmedRight(padLeft(exactLabel, labelWidth) + " :" + canvas[rows]) + '\n';
    appendXAxis(out, figure, frame, columns);
    appendLegend(out, figure, columns);
    return out;
}

}  // namespace root_sweep::figure
