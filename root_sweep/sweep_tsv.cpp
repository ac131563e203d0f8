/*
 * Builds the TSV files' text: each header function lists the column names, and each data function
 * writes that header and then one row per point or bin, pushing fields in exactly the header's
 * order. row joins fields with tabs, addPerSeries adds one prefixed name per series, and
 * addNumbers adds each value as its shortest text.
 */
#include "root_sweep/sweep_tsv.h"

#include <vector>

#include "root_sweep/number_text.h"

namespace root_sweep {
namespace {

// name1 \t name2 ... \n, or the values likewise.
std::string row(const std::vector<std::string>& fields) {
    // No quoting or escaping: a field holding a tab or newline would split the columns.
    std::string text;
    for (const std::string& field : fields) {
        if (!text.empty()) text += '\t';
        text += field;
    }
    return text + '\n';
}

// "relerr_" -> relerr_f32_textbook ... relerr_f64_rearranged
template <typename Names>
void addPerSeries(std::vector<std::string>& fields, const std::string& prefix, const Names& names) {
    for (const char* name : names) fields.push_back(prefix + name);
}

template <typename Values>
void addNumbers(std::vector<std::string>& fields, const Values& values) {
    // Each value is taken as a double, so float entries are widened exactly before shortest
    // formats them.
    for (const double value : values) fields.push_back(shortest(value));
}

}  // namespace

std::string sweepTsvHeader() {
    std::vector<std::string> fields = {"b", "ref"};
    // The three groups must stay in the order that sweepTsv pushes them: roots, relative errors,
    // bits.
    addPerSeries(fields, "", seriesNames);
    addPerSeries(fields, "relerr_", seriesNames);
    addPerSeries(fields, "bits_", seriesNames);
    return row(fields);
}

std::string sweepTsv(const SweepResults& results) {
    std::string text = sweepTsvHeader();
    for (const SweepPoint& point : results.points) {
        std::vector<std::string> fields = {shortest(point.b), shortest(point.reference.nearest64)};
        addNumbers(fields, point.errors.smallRoot);
        addNumbers(fields, point.errors.relativeError);
        addNumbers(fields, point.errors.bitsOfError);
        text += row(fields);
    }
    return text;
}

std::string everyFloatTsvHeader() {
    std::vector<std::string> fields = {"bin_low", "bin_high", "values"};
    // Each measure prefix yields one column per series; the accessor calls in everyFloatTsv must
    // follow this same order.
    for (const char* measure :
         {"max_relerr_", "worst_b_", "median_relerr_", "max_bits_", "median_bits_"}) {
        addPerSeries(fields, measure, seriesNames);
    }
    return row(fields);
}

std::string everyFloatTsv(const EveryFloatResults& results) {
    std::string text = everyFloatTsvHeader();
    for (const BinSummary& bin : results.bins) {
        std::vector<std::string> fields = {shortest(bin.low), shortest(bin.high),
                                           std::to_string(bin.count)};
        // measure takes an accessor and pushes one field for each of the bin's series, so each
        // call fills one header group.
        const auto measure = [&](auto of) {
            for (const SeriesSummary& series : bin.series) fields.push_back(shortest(of(series)));
        };
        measure([](const SeriesSummary& s) { return s.largestRelativeError; });
        // worstB is widened to double so shortest formats the same value exactly.
        measure([](const SeriesSummary& s) { return double(s.worstB); });
        measure([](const SeriesSummary& s) { return s.medianRelativeError; });
        measure([](const SeriesSummary& s) { return s.largestBits; });
        measure([](const SeriesSummary& s) { return s.medianBits; });
        text += row(fields);
    }
    return text;
}

std::string nearDoubleTsvHeader() {
    std::vector<std::string> fields = {"format",
                                       "delta",
                                       "held_delta",
                                       "b",
                                       "discriminant",
                                       "kahan_discriminant",
                                       "exact_discriminant",
                                       "relerr_discriminant",
                                       "relerr_kahan_discriminant",
                                       "ref"};
    addPerSeries(fields, "", nearDoubleSeriesNames);
    addPerSeries(fields, "relerr_", nearDoubleSeriesNames);
    addPerSeries(fields, "bits_", nearDoubleSeriesNames);
    return row(fields);
}

std::string nearDoubleTsv(const NearDoubleResults& results) {
    std::string text = nearDoubleTsvHeader();
    // Both formats go into one file, binary32 rows before binary64 ones, told apart by the leading
    // format column.
    for (const bool binary32 : {true, false}) {
        const NearDoubleFormat& format = binary32 ? results.binary32 : results.binary64;
        for (const NearDoublePoint& p : format.points) {
            // Field order mirrors nearDoubleTsvHeader's ten leading names, then the per-series
            // roots, relative errors and bits.
            std::vector<std::string> fields = {binary32 ? "binary32" : "binary64",
                                               shortest(p.delta),
                                               shortest(p.heldDelta),
                                               shortest(p.b),
                                               shortest(p.discriminant),
                                               shortest(p.kahanDiscriminant),
                                               shortest(p.exactDiscriminant),
                                               shortest(p.discriminantError),
                                               shortest(p.kahanDiscriminantError),
                                               shortest(p.reference.nearest64)};
            addNumbers(fields, p.smallRoot);
            addNumbers(fields, p.relativeError);
            addNumbers(fields, p.bitsOfError);
            text += row(fields);
        }
    }
    return text;
}

}  // namespace root_sweep
