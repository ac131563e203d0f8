#include "progress_line/progress_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace progress_line {
namespace {

using namespace std::chrono_literals;

constexpr auto updateInterval = 1s;

// 10234567 -> "10.2 M", 5300 -> "5.3 k", 12 -> "12".
std::string shortCount(double count) {
    char text[32];
    if (count >= 1e6) {
        std::snprintf(text, sizeof text, "%.1f M", count / 1e6);
    } else if (count >= 1e3) {
        std::snprintf(text, sizeof text, "%.1f k", count / 1e3);
    } else {
        std::snprintf(text, sizeof text, "%.0f", count);
    }
    return text;
}

// 252 -> "4 min 12 s", 3725 -> "1 h 02 min", 9 -> "9 s".
std::string shortDuration(double seconds) {
    const auto whole = static_cast<unsigned long long>(seconds + 0.5);
    char text[48];
    if (whole >= 3600) {
        std::snprintf(text, sizeof text, "%llu h %02llu min", whole / 3600, whole % 3600 / 60);
    } else if (whole >= 60) {
        std::snprintf(text, sizeof text, "%llu min %02llu s", whole / 60, whole % 60);
    } else {
        std::snprintf(text, sizeof text, "%llu s", whole);
    }
    return text;
}

void writeToStandardError(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

// Asked at every drawing, so that a terminal made narrower during the run is followed.
std::size_t standardErrorWidth() {
    winsize size{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return unknownWidth;
    return size.ws_col;
}

// The characters a line of `length` may show without wrapping: a line that fills the
// last column leaves the cursor past it on some terminals, where the next carriage
// return would then miss the line.
std::size_t fittingLength(std::size_t length, std::size_t terminalWidth) {
    return terminalWidth == unknownWidth ? length : std::min(length, terminalWidth - 1);
}

}  // namespace

std::string describeProgress(std::uint64_t done, std::uint64_t total,
                             std::chrono::duration<double> elapsed, std::size_t terminalWidth) {
    const double share = total == 0 ? 1.0 : static_cast<double>(done) / static_cast<double>(total);
    char text[96];
    std::snprintf(text, sizeof text, "%5.1f%%", 100 * share);
    const std::string percent = text;
    std::snprintf(text, sizeof text, "  %llu of %llu values", static_cast<unsigned long long>(done),
                  static_cast<unsigned long long>(total));
    const std::string counts = percent + text;
    std::string rate, left;
    if (done != 0 && elapsed >= 100ms) {
        const double perSecond = static_cast<double>(done) / elapsed.count();
        rate = "  " + shortCount(perSecond) + "/s";
        if (done < total) {
            left = "  " + shortDuration(static_cast<double>(total - done) / perSecond) + " left";
        }
    }
    const std::string shareAlone = percent.substr(percent.find_first_not_of(' '));
    for (const std::string& line : {counts + rate + left, counts + left, counts, shareAlone}) {
        if (fittingLength(line.size(), terminalWidth) == line.size()) return line;
    }
    return shareAlone.substr(0, fittingLength(shareAlone.size(), terminalWidth));
}

ProgressLine::ProgressLine(std::uint64_t total, const std::atomic<std::uint64_t>& done)
    : total_(total), done_(done) {
    if (isatty(STDERR_FILENO) != 1) return;
    draw();
    updates_ = std::thread([this] { showUntilStopped(); });
}

ProgressLine::~ProgressLine() {
    if (!updates_.joinable()) return;
    {
        const std::lock_guard guard(lock_);
        stopped_ = true;
    }
    stop_.notify_one();
    updates_.join();
    erase();
}

void ProgressLine::showUntilStopped() {
    std::unique_lock guard(lock_);
    while (!stop_.wait_for(guard, updateInterval, [this] { return stopped_; })) draw();
}

// Over what was there: a shorter line is padded with blanks, and the cursor is left at
// the start of the line, where other output overwrites it. Neither the line nor its
// padding is wider than the terminal is now.
void ProgressLine::draw() {
    const std::size_t width = standardErrorWidth();
    const std::string line = describeProgress(done_.load(std::memory_order_relaxed), total_,
                                              std::chrono::steady_clock::now() - start_, width);
    std::string text = "\r" + line;
    const std::size_t covered = fittingLength(shownLength_, width);
    if (line.size() < covered) text.append(covered - line.size(), ' ');
    shownLength_ = line.size();
    writeToStandardError(text + "\r");
}

void ProgressLine::erase() {
    if (shownLength_ == 0) return;
    const std::size_t width = standardErrorWidth();
    writeToStandardError("\r" + std::string(fittingLength(shownLength_, width), ' ') + "\r");
    shownLength_ = 0;
}

}  // namespace progress_line
