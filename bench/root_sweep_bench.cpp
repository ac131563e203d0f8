// roots-sweep's speed: the default sweep and --every-float on one thread and on every
// core, and the reference of each point from MPFR alone. After the table, from the same
// run: the speed-up over one thread, and the cost per point beside MPFR's.
//
//   build/root_sweep_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdio>
#include <map>
#include <string>
#include <thread>

#include "bench/peer_ratios.h"
#include "root_sweep/every_float.h"
#include "root_sweep/mpfr_number.h"
#include "root_sweep/reference_root.h"
#include "root_sweep/sweep.h"
#include "root_sweep/sweep_grid.h"

namespace {

using namespace root_sweep;

const unsigned cores = std::max(1u, std::thread::hardware_concurrency());

// A slice of --every-float: one decade, whose 64 bins give every core of a machine of a
// few cores several, as the whole sweep's 480 bins from 3 to 10^8 do; 2.8 x 10^7 values.
SweepSettings everyFloatSlice() {
    SweepSettings settings;
    settings.from = 1000, settings.to = 10000;
    return settings;
}

void defaultSweep(benchmark::State& state) {
    const auto threads = unsigned(state.range(0));
    std::uint64_t points = 0;
    for (auto _ : state) points += computeSweep({}, threads).points.size();
    state.SetItemsProcessed(std::int64_t(points));
}

void everyFloat(benchmark::State& state) {
    const auto threads = unsigned(state.range(0));
    std::uint64_t values = 0;
    for (auto _ : state) {
        ProgressCounter done{0};
        benchmark::DoNotOptimize(computeEveryFloat(everyFloatSlice(), threads, &done));
        values += done.load();
    }
    state.SetItemsProcessed(std::int64_t(values));
}

// Every reference of the slice's b from MPFR alone, one thread: a sample of 2^16 values
// spread over the slice.
void mpfrReference(benchmark::State& state) {
    const SweepSettings slice = everyFloatSlice();
    const std::uint64_t values = binary32ValuesBetween(slice.from, slice.to);
    std::uint64_t done = 0;
    for (auto _ : state) {
        for (std::uint64_t i = 0; i < values; i += values >> 16) {
            const float b =
                std::bit_cast<float>(std::bit_cast<std::uint32_t>(slice.from) + std::uint32_t(i));
            benchmark::DoNotOptimize(smallRootByMpfr(1, b, 1));
            ++done;
        }
    }
    state.SetItemsProcessed(std::int64_t(done));
    releaseThreadCaches();
}

BENCHMARK(defaultSweep)->Arg(1)->Arg(cores)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(everyFloat)->Arg(1)->Arg(cores)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(mpfrReference)->UseRealTime()->Unit(benchmark::kMillisecond);

// The table, then the ratios from the real time per item of each row (its median when
// the run repeats).
class SweepRatioReporter : public benchmark::ConsoleReporter {
  public:
    SweepRatioReporter() : benchmark::ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        benchmark::ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (!roots_bench::givesTheRowsTime(run)) continue;
            const auto items = run.counters.find("items_per_second");
            if (items != run.counters.end()) {
                nanosecondsPerItem_[run.run_name.function_name + "/" + run.run_name.args] =
                    1e9 / double(items->second);
            }
        }
    }

    void Finalize() override {
        benchmark::ConsoleReporter::Finalize();
        const std::string all = std::to_string(cores);
        const auto at = [&](const std::string& name) {
            const auto found = nanosecondsPerItem_.find(name);
            return found == nanosecondsPerItem_.end() ? 0.0 : found->second;
        };
        std::printf("\nPer point (real time):\n");
        for (const char* sweep : {"defaultSweep", "everyFloat"}) {
            const double one = at(std::string(sweep) + "/1"),
                         many = at(std::string(sweep) + "/" + all);
            std::printf(
                "  %-13s %9.1f ns on 1 thread, %9.1f ns on %u: speed-up %.2fx (%.2f per core)\n",
                sweep, one, many, cores, one / many, one / many / cores);
        }
        const double mpfr = at("mpfrReference/");
        std::printf(
            "  MPFR reference alone: %.1f ns a point; --every-float on %u threads is %.1fx faster "
            "a point, on 1 thread %.1fx\n",
            mpfr, cores, mpfr / at("everyFloat/" + all), mpfr / at("everyFloat/1"));
    }

  private:
    std::map<std::string, double> nanosecondsPerItem_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SweepRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    releaseThreadCaches();
    return 0;
}
