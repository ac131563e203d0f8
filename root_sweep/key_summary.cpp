#include "root_sweep/key_summary.h"

#include <bit>
#include <limits>

namespace root_sweep {

// The window runs from the sample's 45th to its 55th percentile: on a sample of a few
// thousand keys spread over the bin, the median of all lies there but for a deviation of
// six standard ones, while a tenth of the keys are held.
void KeySummary::start(std::vector<std::uint64_t>& sample, std::uint64_t total) {
    const auto percentile = [&](std::size_t hundredths) {
        const auto at = sample.begin() + std::ptrdiff_t((sample.size() - 1) * hundredths / 100);
        std::nth_element(sample.begin(), at, sample.end());
        return *at;
    };
    if (sample.empty()) {
        window_.low = 0;
        window_.high = std::numeric_limits<std::uint64_t>::max();
    } else {
        window_.low = percentile(45);
        window_.high = percentile(55);
    }
    // The least shift that leaves no more than windowBuckets buckets.
    const int spanBits = std::bit_width(window_.high - window_.low);
    window_.bucketShift = std::max(0, spanBits - int(std::bit_width(windowBuckets - 1)));
    counts_.fill(0);
    // Grown by doubling, so that the next bins, a little larger each, find their pages.
    if (heldRoom_ < total) {
        heldRoom_ = std::max(total, 2 * heldRoom_);
        held_ = std::make_unique_for_overwrite<std::uint64_t[]>(heldRoom_);
    }
    heldCount_ = 0;
    added_ = 0;
    largest_ = largestAt_ = 0;
    target_ = bucketCount;
    candidates_.clear();
}

// Most keys fall outside the window, below or above it at random: counted without a
// branch, and in registers, where a count in memory would make each key wait for the
// last one's. A key in the window, one in ten, takes the branch; so does a larger key
// than any before, which soon becomes rare.
void KeySummary::add(const std::uint64_t* keys, std::size_t count) {
    const Window window = window_;
    std::uint64_t below = 0, above = 0;
    std::uint64_t* const held = held_.get();
    std::uint64_t heldCount = heldCount_;
    std::uint64_t largest = largest_, largestAt = largestAt_;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t key = keys[i];
        below += key < window.low;
        above += key > window.high;
        if (key - window.low <= window.high - window.low) {
            ++counts_[window.bucketOf(key)];
            held[heldCount++] = key;
        }
        if (key > largest) largest = key, largestAt = added_ + i;
    }
    counts_.front() += std::uint32_t(below);
    counts_.back() += std::uint32_t(above);
    heldCount_ = heldCount;
    largest_ = largest, largestAt_ = largestAt;
    added_ += count;
}

void KeySummary::collect(const std::uint64_t* keys, std::size_t count) {
    const Window window = window_;
    const std::size_t target = target_;
    for (std::size_t i = 0; i < count; ++i) {
        if (window.bucketOf(keys[i]) == target) candidates_.push_back(keys[i]);
    }
}

bool KeySummary::locate(std::uint64_t total) {
    std::uint64_t rank = (total - 1) / 2;
    std::size_t bucket = 0;
    for (; rank >= counts_[bucket]; ++bucket) rank -= counts_[bucket];
    target_ = bucket;
    rankInTarget_ = rank;
    const bool inWindow = bucket != 0 && bucket != bucketCount - 1;
    if (inWindow && window_.bucketShift == 0) {
        median_ = window_.low + (bucket - 1);
        target_ = bucketCount;
    } else if (inWindow) {
        collect(held_.get(), heldCount_);
        pickAmongCandidates();
    }
    return target_ == bucketCount;
}

void KeySummary::pickAmongCandidates() {
    const auto at = candidates_.begin() + std::ptrdiff_t(rankInTarget_);
    std::nth_element(candidates_.begin(), at, candidates_.end());
    median_ = *at;
    target_ = bucketCount;
}

std::uint64_t KeySummary::median() {
    if (target_ != bucketCount) pickAmongCandidates();
    return median_;
}

}  // namespace root_sweep
