// roots-sweep: the lesson of roots over a range of equations. Reads the command line,
// computes the sweep on every core, shows its table and writes its TSV file.
//
// Exit status: 0 on success, 1 when the TSV file cannot be written (nothing is left
// behind), 2 on a usage error (nothing is computed or written).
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
#include "root_sweep/mpfr_number.h"
#include "root_sweep/near_double.h"
#include "root_sweep/output_file.h"
#include "root_sweep/sweep.h"
#include "root_sweep/sweep_grid.h"
#include "root_sweep/sweep_tables.h"
#include "root_sweep/sweep_tsv.h"

namespace {

using namespace root_sweep;

constexpr int usageErrorStatus = 2;
constexpr int outputErrorStatus = 1;

// A sweep of at least this many values shows its progress on a terminal.
constexpr std::uint64_t longSweep = 100000;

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

// The table, and the TSV text when asked for.
struct Output {
    std::string table, tsv;
};

Output run(const CommandLine& line) {
    switch (line.mode) {
        case SweepMode::sampled: {
            const SweepSettings& s = line.sweep;
            const std::uint64_t total = SweepGrid(s.perDecade).sampleIndices(s.from, s.to).size();
            const SweepResults results = withProgress(
                total, [&](ProgressCounter* done) { return computeSweep(s, line.threads, done); });
            return {sweepTable(results), line.tsvPath ? sweepTsv(results) : ""};
        }
        case SweepMode::everyFloat: {
            const SweepSettings& s = line.sweep;
            const EveryFloatResults results = withProgress(
                binary32ValuesBetween(s.from, s.to),
                [&](ProgressCounter* done) { return computeEveryFloat(s, line.threads, done); });
            return {everyFloatTable(results), line.tsvPath ? everyFloatTsv(results) : ""};
        }
        case SweepMode::nearDouble: {
            const NearDoubleResults results = computeNearDouble(line.nearDouble, line.threads);
            return {nearDoubleTable(results), line.tsvPath ? nearDoubleTsv(results) : ""};
        }
    }
    return {};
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
        // The file is made before the sweep, so that a name that cannot be written is
        // reported at once.
        std::unique_ptr<OutputFile> tsv;
        if (line.tsvPath) tsv = std::make_unique<OutputFile>(*line.tsvPath);
        const Output output = run(line);
        writeOut(output.table);
        if (tsv) {
            tsv->write(output.tsv);
            tsv->commit();
        }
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
