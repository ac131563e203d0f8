// verify-digits: checks toDecimalDigits and roundToPlaces against the exact oracle, on
// all threads.
//
//   verify-digits binary32              every binary32 value, the run-time's requests and
//                                       fraction requests of 0 to 19 places
//   verify-digits binary64 COUNT [SEED] COUNT random binary64 values, sig 1-37, frac 0-40
//
// Prints the first mismatches, then the counts and the time; exits 1 on any mismatch.
// While it runs, a terminal on standard error shows how far it has come.
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "progress_line/progress_line.h"
#include "tools/digits_verification.h"

namespace {

using progress_line::ProgressLine;
using zolvex::report_output::verification::CheckCounts;

constexpr int mismatchesShown = 20;

struct SharedCounts {
    std::mutex lock;
    CheckCounts total;
    int shown = 0;
    ProgressLine* progress = nullptr;

    void add(const CheckCounts& counts) {
        const std::lock_guard guard(lock);
        total.values += counts.values;
        total.requests += counts.requests;
        total.mismatches += counts.mismatches;
    }

    void show(const std::string& mismatch) {
        const std::lock_guard guard(lock);
        if (shown++ >= mismatchesShown) return;
        progress->aside([&] {
            std::printf("mismatch: %s\n", mismatch.c_str());
            std::fflush(stdout);
        });
    }
};

// Runs work(part, parts) on every hardware thread.
template <typename Work>
void onAllThreads(Work work) {
    const unsigned parts = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> threads;
    for (unsigned part = 0; part < parts; ++part) threads.emplace_back(work, part, parts);
    for (std::thread& thread : threads) thread.join();
}

bool parseNumber(const char* text, std::uint64_t& number) {
    const std::string_view word(text);
    const auto [end, code] = std::from_chars(word.data(), word.data() + word.size(), number);
    return code == std::errc() && end == word.data() + word.size();
}

int usage() {
    std::fprintf(stderr, "usage: verify-digits binary32 | verify-digits binary64 COUNT [SEED]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace zolvex::report_output::verification;
    using progress_line::ProgressLine;
    if (argc < 2) return usage();
    const std::string_view mode(argv[1]);
    SharedCounts shared;
    const auto sink = [&shared](const std::string& mismatch) { shared.show(mismatch); };
    std::atomic<std::uint64_t> valuesDone{0};
    const auto start = std::chrono::steady_clock::now();
    if (mode == "binary32" && argc == 2) {
        constexpr std::uint64_t values = 1ull << 32;
        ProgressLine progress(values, valuesDone);
        shared.progress = &progress;
        // Interleaved slices: every thread sees small and large values alike.
        constexpr std::uint64_t slice = 1 << 16;
        std::atomic<std::uint64_t> next{0};
        onAllThreads([&](unsigned, unsigned) {
            for (std::uint64_t first; (first = next.fetch_add(slice)) < values;) {
                shared.add(checkBinary32(first, first + slice, 1, sink));
                valuesDone.fetch_add(slice, std::memory_order_relaxed);
            }
        });
    } else if (mode == "binary64" && (argc == 3 || argc == 4)) {
        std::uint64_t count = 0;
        std::uint64_t seed = 1;
        if (!parseNumber(argv[2], count) || (argc == 4 && !parseNumber(argv[3], seed))) {
            return usage();
        }
        ProgressLine progress(count, valuesDone);
        shared.progress = &progress;
        onAllThreads([&](unsigned part, unsigned parts) {
            const std::uint64_t share = count / parts + (part < count % parts ? 1 : 0);
            shared.add(checkBinary64(seed * 1000003 + part, share, sink, &valuesDone));
        });
    } else {
        return usage();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    std::printf("%s: %llu values, %llu requests, %llu mismatches, %.1f s\n", argv[1],
                static_cast<unsigned long long>(shared.total.values),
                static_cast<unsigned long long>(shared.total.requests),
                static_cast<unsigned long long>(shared.total.mismatches), elapsed.count());
    return shared.total.mismatches == 0 ? 0 : 1;
}
