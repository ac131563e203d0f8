// The progress of a long run (verify-digits, roots-sweep), on one line of standard error
// that is redrawn in place about once a second: only when standard error is a
// terminal, so that logs and pipes get the summary alone.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace progress_line {

// The width of a terminal that reports none: the line is then never shortened.
inline constexpr std::size_t unknownWidth = 0;

// " 37.5%  1610612736 of 4294967296 values  10.2 M/s  4 min 12 s left"; the rate and
// the time left only once some time has passed and some values are done. On a terminal
// `terminalWidth` columns wide the line is at most terminalWidth - 1 characters, so that
// it never wraps and a redraw covers all of it: what does not fit goes, the rate first,
// then the time left, then the counts, the share last.
std::string describeProgress(std::uint64_t done, std::uint64_t total,
                             std::chrono::duration<double> elapsed,
                             std::size_t terminalWidth = unknownWidth);

class ProgressLine {
  public:
    // Shows the share of `total` that `done` counts, until destroyed.
    ProgressLine(std::uint64_t total, const std::atomic<std::uint64_t>& done);
    // Erases the line: what comes after starts on a clean one.
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Runs print with the line erased, for other output to the same terminal; the line
    // is drawn again at the next update.
    template <typename Print>
    void aside(Print print) {
        const std::lock_guard guard(lock_);
        erase();
        print();
    }

  private:
    void showUntilStopped();
    void draw();
    void erase();

    const std::uint64_t total_;
    const std::atomic<std::uint64_t>& done_;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::mutex lock_;
    std::condition_variable stop_;
    bool stopped_ = false;
    std::size_t shownLength_ = 0;  // what is on the terminal now
    std::thread updates_;
};

}  // namespace progress_line
