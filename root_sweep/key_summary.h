// The largest and the lower median of many keys given a run at a time: the keys of a
// bin of --every-float, hundreds of thousands of them for each of eight measures, where
// holding them all would make the sweep wait on memory.
//
// A sample of the keys sets a window around its median, cut in buckets. Each key is
// counted in its bucket (or in the one below or above the window) and, when it falls in
// the window, held. The counts name the bucket of the median and its rank there: where
// a bucket holds a single key, that key is the median; otherwise it is picked among the
// keys held in that bucket. The sample only makes this fast: should the median fall
// outside the window, the keys are given again and those of its bucket collected.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace root_sweep {

class KeySummary {
  public:
    // Forgets the last search, for `total` keys; the window around the median of a
    // sample of them (reordered), or around every key when the sample is empty.
    void start(std::vector<std::uint64_t>& sample, std::uint64_t total);

    // The keys of the next run.
    void add(const std::uint64_t* keys, std::size_t count);

    // After all keys are added: true when the median is settled; false when it lies
    // outside the window, and the keys must be given again to collect().
    bool locate(std::uint64_t total);

    void collect(const std::uint64_t* keys, std::size_t count);

    // The lower median: the key with as many keys at or below it as above it, or one
    // fewer.
    std::uint64_t median();

    // The largest key (0 for none), and the place of its first occurrence among all.
    std::uint64_t largest() const { return largest_; }
    std::uint64_t largestAt() const { return largestAt_; }

  private:
    // The window's buckets, and one below and one above it.
    static constexpr std::uint64_t windowBuckets = 4096;
    static constexpr std::size_t bucketCount = windowBuckets + 2;

    // 0 below the window, windowBuckets + 1 above it.
    struct Window {
        std::uint64_t low = 0, high = 0;
        int bucketShift = 0;  // a bucket holds 2^bucketShift keys
        std::size_t bucketOf(std::uint64_t key) const {
            if (key < low) return 0;
            if (key > high) return windowBuckets + 1;
            return 1 + std::size_t((key - low) >> bucketShift);
        }
    };
    void pickAmongCandidates();

    Window window_;
    std::array<std::uint32_t, bucketCount> counts_{};
    std::unique_ptr<std::uint64_t[]> held_;  // room for every key
    std::uint64_t heldRoom_ = 0, heldCount_ = 0;
    std::uint64_t added_ = 0;
    std::uint64_t largest_ = 0, largestAt_ = 0;
    std::size_t target_ = bucketCount;  // the median's bucket while it is sought
    std::uint64_t rankInTarget_ = 0;
    std::vector<std::uint64_t> candidates_;  // the keys of the median's bucket
    std::uint64_t median_ = 0;
};

}  // namespace root_sweep
