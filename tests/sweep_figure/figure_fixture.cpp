// figure-fixture DIR: makes DIR if need be and writes DIR/fixture.tsv, a sweep's data under the
// data file's header, and DIR/fixture.svg and DIR/fixture.txt, its figure drawn as SVG and as an
// 80-column text plot, for the render check and its tests. The numbers are computed
// here, plainly (the reference from the stable formula in long double), so that the
// curves have the shapes of a real sweep without depending on one: the textbook
// binary32 error growing like 6e-8*b^2/2 until the small root comes out as 0, the
// rearranged one staying near 6e-8, binary64 the same 29 bits lower, some results exact.
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "root_sweep/figure/svg_figure.h"
#include "root_sweep/figure/text_plot.h"

namespace {

using namespace root_sweep::figure;

struct Row {
    double b;
    double reference;
    float f32Textbook, f32Rearranged;
    double f64Textbook, f64Rearranged;
};

// The small roots of x^2 + bx + 1 = 0, each operation rounded to the format.
template <typename Real>
std::array<Real, 2> smallRoots(Real b) {
    const Real a = 1, c = 1;
    const Real rootOfDiscriminant = std::sqrt(b * b - Real(4) * a * c);
    const Real textbook = (-b + rootOfDiscriminant) / (Real(2) * a);
    const Real large = (-b - rootOfDiscriminant) / (Real(2) * a);
    return {textbook, c / (a * large)};
}

double referenceSmallRoot(double b) {
    const long double wide = b;
    const long double large = (-wide - std::sqrt(wide * wide - 4.0L)) / 2.0L;
    return static_cast<double>(1.0L / large);
}

// 64 binary32 values of b a decade, evenly in log b, from 3 to 1e10, and b = 40.
std::vector<Row> sweep() {
    std::vector<double> bs;
    for (int step = 31; step <= 640; ++step) {
        bs.push_back(static_cast<float>(std::pow(10.0, step / 64.0)));
        if (bs.back() < 40 && std::pow(10.0, (step + 1) / 64.0) > 40) bs.push_back(40);
    }
    std::vector<Row> rows;
    for (const double b : bs) {
        const auto singles = smallRoots(static_cast<float>(b));
        const auto doubles = smallRoots(b);
        rows.push_back({b, referenceSmallRoot(b), singles[0], singles[1], doubles[0], doubles[1]});
    }
    return rows;
}

template <typename Number>
std::string text(Number value) {
    std::array<char, 64> digits;
    return std::string(digits.data(), std::to_chars(digits.data(), digits.data() + 64, value).ptr);
}

double relativeError(double computed, double reference) {
    return (computed - reference) / reference;
}

// log2(1 + the distance in ulps), on the ordered values of the format.
template <typename Real, typename Bits>
double bitsOfError(Real computed, Real reference) {
    const auto ordered = [](Real value) {
        const auto bits = std::bit_cast<Bits>(value);
        const Bits sign = Bits(1) << (sizeof(Bits) * 8 - 1);
        return static_cast<long double>(bits & sign ? sign - (bits & ~sign) : sign + bits);
    };
    return static_cast<double>(std::log2(1 + std::fabs(ordered(computed) - ordered(reference))));
}

void writeTsv(const std::vector<Row>& rows, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out << "b\tref\tf32_textbook\tf32_rearranged\tf64_textbook\tf64_rearranged\t"
           "relerr_f32_textbook\trelerr_f32_rearranged\trelerr_f64_textbook\trelerr_f64_"
           "rearranged\t"
           "bits_f32_textbook\tbits_f32_rearranged\tbits_f64_textbook\tbits_f64_rearranged\n";
    for (const Row& r : rows) {
        const auto single = static_cast<float>(r.reference);
        const double fields[] = {
            relativeError(r.f32Textbook, r.reference),
            relativeError(r.f32Rearranged, r.reference),
            relativeError(r.f64Textbook, r.reference),
            relativeError(r.f64Rearranged, r.reference),
            bitsOfError<float, std::uint32_t>(r.f32Textbook, single),
            bitsOfError<float, std::uint32_t>(r.f32Rearranged, single),
            bitsOfError<double, std::uint64_t>(r.f64Textbook, r.reference),
            bitsOfError<double, std::uint64_t>(r.f64Rearranged, r.reference),
        };
        out << text(r.b) << '\t' << text(r.reference) << '\t' << text(r.f32Textbook) << '\t'
            << text(r.f32Rearranged) << '\t' << text(r.f64Textbook) << '\t'
            << text(r.f64Rearranged);
        for (const double field : fields) out << '\t' << text(field);
        out << '\n';
    }
}

Figure figureOf(const std::vector<Row>& rows) {
    Figure figure;
    figure.title = "Cancellation in the small root of x\u00B2 + bx + 1 = 0";
    figure.x = {"b", LogRange{1, 1e10}};
    figure.y = {"relative error of the small root", LogRange{1e-18, 10}};
    figure.secondScale = SecondScale::correctDigits;
    figure.series = {
        {"binary32, textbook (\u2212b + \u221AD) / 2a",
         "relerr_f32_textbook",
         {213, 94, 0},
         LineStyle::solid,
         MarkerShape::circle,
         '*',
         {}},
        {"binary32, rearranged c / (a\u00B7x\u2082)",
         "relerr_f32_rearranged",
         {0, 114, 178},
         LineStyle::dashed,
         MarkerShape::square,
         'o',
         {}},
        {"binary64, textbook",
         "relerr_f64_textbook",
         {204, 121, 167},
         LineStyle::dashDot,
         MarkerShape::triangle,
         '+',
         {}},
        {"binary64, rearranged",
         "relerr_f64_rearranged",
         {0, 158, 115},
         LineStyle::dotted,
         MarkerShape::diamond,
         'x',
         {}},
    };
    for (const Row& r : rows) {
        figure.series[0].points.push_back({r.b, relativeError(r.f32Textbook, r.reference)});
        figure.series[1].points.push_back({r.b, relativeError(r.f32Rearranged, r.reference)});
        figure.series[2].points.push_back({r.b, relativeError(r.f64Textbook, r.reference)});
        figure.series[3].points.push_back({r.b, relativeError(r.f64Rearranged, r.reference)});
    }
    const double u32 = std::ldexp(1.0, -24), u64 = std::ldexp(1.0, -53);
    figure.guides = {
        {"unit roundoff u: 2\u207B\u00B2\u2074 and 2\u207B\u2075\u00B3",
         u32,
         0,
         {102, 102, 102},
         LineStyle::solid,
         '-'},
        {"", u64, 0, {102, 102, 102}, LineStyle::solid, '-'},
        {"predicted growth u\u00B7b\u00B2/(2ac)",
         u32 / 2,
         2,
         {102, 102, 102},
         LineStyle::dashed,
         '/'},
        {"", u64 / 2, 2, {102, 102, 102}, LineStyle::dashed, '/'},
    };
    figure.plateau = Plateau{"small root computed as 0 (100% error)", 1};
    for (const Row& r : rows) {
        if (r.b == 40) {
            figure.annotations.push_back(
                {40, relativeError(r.f32Textbook, r.reference), "roots at b = 40:\n3.0677194E-05"});
        }
    }
    return figure;
}

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: figure-fixture DIR\n", stderr);
        return 2;
    }
    const std::string folder = argv[1];
    std::filesystem::create_directories(folder);
    const std::vector<Row> rows = sweep();
    writeTsv(rows, folder + "/fixture.tsv");
    const Figure figure = figureOf(rows);
    writeFile(folder + "/fixture.svg", svg(figure));
    writeFile(folder + "/fixture.txt", textPlot(figure, 80, 20));
    return 0;
}
