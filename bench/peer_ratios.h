// The console table of Google Benchmark, followed by each of our rows beside the fastest
// of its peers, from the same run: rows are named "subject/implementation", and every
// subject with one of our implementations gets a line
//
//   f32near40/frac8  toDecimalDigits 9.81 ns  fastest peer to_chars 31.2 ns  3.18x
//
// (the peer's time over ours: above 1, ours is faster). The time of a row is its CPU time,
// which a busy machine disturbs less than the real time: its median when the run repeats
// (--benchmark_repetitions), else its one measurement. Comparisons
// named with compare() set two of our own rows side by side in the same way.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace roots_bench {

// Whether a run gives its row's time: the median when the run repeats, else its one
// measurement.
inline bool givesTheRowsTime(const benchmark::BenchmarkReporter::Run& run) {
    using Run = benchmark::BenchmarkReporter::Run;
    if (run.error_occurred) return false;
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
    return median || single;
}

class PeerRatioReporter : public benchmark::ConsoleReporter {
  public:
    // `ours`: the implementations measured against the peers; `notPeers`: rows shown in
    // the table but left out of the fastest peer (snprintf, the slowest by far).
    // The table without colours: it is as often saved to a file as read on a terminal.
    PeerRatioReporter(std::set<std::string> ours, std::set<std::string> notPeers)
        : benchmark::ConsoleReporter(OO_Tabular),
          ours_(std::move(ours)),
          notPeers_(std::move(notPeers)) {}

    // After the peers, "subject/implementation" `row` over `base`, both ours.
    void compare(std::string label, std::string row, std::string base) {
        comparisons_.push_back({std::move(label), std::move(row), std::move(base)});
    }

    void ReportRuns(const std::vector<Run>& runs) override {
        benchmark::ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (givesTheRowsTime(run))
                times_[run.run_name.function_name] = run.GetAdjustedCPUTime();
        }
    }

    void Finalize() override {
        benchmark::ConsoleReporter::Finalize();
        std::map<std::string, std::vector<std::pair<std::string, double>>> subjects;
        std::vector<std::string> order;
        for (const auto& [name, time] : times_) {
            const std::size_t slash = name.rfind('/');
            if (slash == std::string::npos) continue;
            const std::string subject = name.substr(0, slash);
            if (!subjects.contains(subject)) order.push_back(subject);
            subjects[subject].emplace_back(name.substr(slash + 1), time);
        }
        std::printf("\nOurs beside the fastest peer (median CPU time; peer / ours):\n");
        for (const std::string& subject : order) {
            const auto& rows = subjects[subject];
            for (const auto& [implementation, time] : rows) {
                if (!ours_.contains(implementation)) continue;
                const std::pair<std::string, double>* fastest = nullptr;
                for (const auto& row : rows) {
                    if (ours_.contains(row.first) || notPeers_.contains(row.first)) continue;
                    if (fastest == nullptr || row.second < fastest->second) fastest = &row;
                }
                if (fastest == nullptr) continue;
                std::printf("  %-34s %-18s %8.2f ns   fastest peer %-26s %8.2f ns   %5.2fx\n",
                            subject.c_str(), implementation.c_str(), time, fastest->first.c_str(),
                            fastest->second, fastest->second / time);
            }
        }
        for (const Comparison& c : comparisons_) {
            const auto row = times_.find(c.row);
            const auto base = times_.find(c.base);
            if (row == times_.end() || base == times_.end()) continue;
            std::printf("  %-34s %8.2f ns over %8.2f ns   %5.2fx\n", c.label.c_str(), row->second,
                        base->second, row->second / base->second);
        }
    }

  private:
    struct Comparison {
        std::string label, row, base;
    };
    std::set<std::string> ours_, notPeers_;
    std::vector<Comparison> comparisons_;
    std::map<std::string, double> times_;
};

}  // namespace roots_bench
