// roots-sweep: the lesson of roots over a range of equations. Reads the command line,
// computes the sweep on every core, shows its table (and on a terminal its text plot),
// and writes its TSV file and its figure.
//
// Exit status: 0 on success, 1 when the TSV or SVG file or the table cannot be written,
// or memory runs out (a file that cannot be written leaves nothing in its place), 2 on a
// usage error (nothing is computed or written).
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "progress_line/progress_line.h"
#include "root_sweep/command_line.h"
#include "root_sweep/every_float.h"
#include "root_sweep/figure/svg_figure.h"
#include "root_sweep/figure/text_plot.h"
#include "root_sweep/mpfr_number.h"
#include "root_sweep/near_double.h"
#include "root_sweep/output_file.h"
#include "root_sweep/sweep.h"
#include "root_sweep/sweep_figures.h"
#include "root_sweep/sweep_grid.h"
#include "root_sweep/sweep_tables.h"
#include "root_sweep/sweep_tsv.h"
#include "root_sweep/terminal_width.h"

namespace {

using namespace root_sweep;

constexpr int usageErrorStatus = 2;
constexpr int outputErrorStatus = 1;

// A sweep of at least this many values shows its progress on a terminal.
constexpr std::uint64_t longSweep = 100000;

// The text plot's plane, in lines: fine enough to show the slopes, short enough to
// see whole on a usual terminal with its axis and legend.
constexpr int plotRows = 20;

void writeOut(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

int complain(const std::string& message, int status) {
    std::fflush(stdout);
    std::fprintf(stderr, "roots-sweep: %s\n", message.c_str());
    if (status == usageErrorStatus) {
        std::fprintf(stderr, "Try 'roots-sweep --help' for more information.\n");
    }
    return status;
}

// Runs compute(&done) with a progress line over `total` values when the sweep is long.
template <typename Compute>
auto withProgress(std::uint64_t total, Compute compute) {
    ProgressCounter done{0};
    std::optional<progress_line::ProgressLine> progress;
    if (total >= longSweep) progress.emplace(total, done);
    return compute(&done);
}

// The table, the TSV text when asked for, and the figure.
struct Output {
    std::string table, tsv;
    figure::Figure figure;
};

Output run(const CommandLine& line) {
    switch (line.mode) {
        case SweepMode::sampled: {
            const SweepSettings& s = line.sweep;
            const std::uint64_t total = SweepGrid(s.perDecade).sampleIndices(s.from, s.to).size();
            const SweepResults results = withProgress(
                total, [&](ProgressCounter* done) { return computeSweep(s, line.threads, done); });
            return {sweepTable(results), line.tsvPath ? sweepTsv(results) : "",
                    sweepFigure(results)};
        }
        case SweepMode::everyFloat: {
            const SweepSettings& s = line.sweep;
            const EveryFloatResults results = withProgress(
                binary32ValuesBetween(s.from, s.to),
                [&](ProgressCounter* done) { return computeEveryFloat(s, line.threads, done); });
            return {everyFloatTable(results), line.tsvPath ? everyFloatTsv(results) : "",
                    everyFloatFigure(results)};
        }
        case SweepMode::nearDouble: {
            const NearDoubleResults results = computeNearDouble(line.nearDouble, line.threads);
            return {nearDoubleTable(results), line.tsvPath ? nearDoubleTsv(results) : "",
                    nearDoubleFigure(results)};
        }
    }
    return {};
}

// After the table on a terminal wide enough for it: the figure's text plot.
void showTextPlot(const figure::Figure& figure) {
    const std::optional<int> columns = standardOutputColumns();
    if (!columns || *columns < figure::minimumPlotColumns) return;
    writeOut("\n" + figure::textPlot(figure, *columns, plotRows));
}

void writeFile(OutputFile* file, const std::string& text) {
    if (!file) return;
    file->write(text);
    file->commit();
}

int runSweep(const std::vector<std::string>& arguments) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    CommandLine line;
    try {
        line = parseCommandLine(arguments, cores);
    } catch (const UsageError& error) {
        return complain(error.what(), usageErrorStatus);
    }
    if (line.help) return writeOut(helpText()), 0;
    if (line.version) return writeOut(versionText()), 0;
    try {
        // The files are made before the sweep, so that a name that cannot be written is
        // reported at once.
        std::unique_ptr<OutputFile> tsv, svg;
        if (line.tsvPath) tsv = std::make_unique<OutputFile>(*line.tsvPath);
        if (line.svgPath) svg = std::make_unique<OutputFile>(*line.svgPath);
        const Output output = run(line);
        writeOut(output.table);
        showTextPlot(output.figure);
        writeFile(tsv.get(), output.tsv);
        writeFile(svg.get(), svg ? figure::svg(output.figure) : "");
    } catch (const OutputError& error) {
        return complain(error.what(), outputErrorStatus);
    } catch (const std::bad_alloc&) {
        return complain("not enough memory for this sweep", outputErrorStatus);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int status = runSweep(std::vector<std::string>(argv + 1, argv + argc));
    releaseThreadCaches();
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "roots-sweep: cannot write the table to standard output\n");
        return status == 0 ? outputErrorStatus : status;
    }
    return status;
}
