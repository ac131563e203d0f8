// The largest and the median of many keys, found from a sample, counts and a few held
// keys, against brute force: sorting them all.
#include "root_sweep/key_summary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace root_sweep {
namespace {

// The keys given as --every-float gives them: in runs of 32, each key again (and again
// only) when locate() asks for it.
struct Summarised {
    std::uint64_t median, largest, largestAt;
    bool settledByCounts;
};
Summarised summarise(const std::vector<std::uint64_t>& keys, std::vector<std::uint64_t> sample) {
    KeySummary summary;
    summary.start(sample, keys.size());
    for (std::size_t i = 0; i < keys.size(); i += 32) {
        summary.add(keys.data() + i, std::min<std::size_t>(32, keys.size() - i));
    }
    const bool settled = summary.locate(keys.size());
    if (!settled) {
        for (std::size_t i = 0; i < keys.size(); i += 32) {
            summary.collect(keys.data() + i, std::min<std::size_t>(32, keys.size() - i));
        }
    }
    return {summary.median(), summary.largest(), summary.largestAt(), settled};
}

// Every 97th key, as a bin's sample is every n-th b.
std::vector<std::uint64_t> everyNth(const std::vector<std::uint64_t>& keys, std::size_t n = 97) {
    std::vector<std::uint64_t> sample;
    for (std::size_t i = 0; i < keys.size(); i += n) sample.push_back(keys[i]);
    return sample;
}

std::vector<std::uint64_t> relativeErrorKeys(std::size_t count, unsigned seed) {
    std::mt19937_64 generator(seed);
    std::lognormal_distribution<double> error(-40, 3);
    std::vector<std::uint64_t> keys;
    for (std::size_t i = 0; i < count; ++i)
        keys.push_back(std::bit_cast<std::uint64_t>(error(generator)));
    return keys;
}

// Distances in ulps, mostly 0 and 1 as the rearranged root's are.
std::vector<std::uint64_t> smallCounts(std::size_t count, unsigned seed) {
    std::mt19937_64 generator(seed);
    std::discrete_distribution<std::uint64_t> ulps({55, 40, 4, 1});
    std::vector<std::uint64_t> keys;
    for (std::size_t i = 0; i < count; ++i) keys.push_back(ulps(generator));
    return keys;
}

// A root that comes out as 0 is off by the whole root: a narrow band of large distances.
std::vector<std::uint64_t> narrowBand(std::size_t count) {
    std::vector<std::uint64_t> keys;
    for (std::size_t i = 0; i < count; ++i) keys.push_back(0x3CCCCCCD + (i * 7919) % 300000);
    return keys;
}

TEST(KeySummary, FindsTheLowerMedianAndTheFirstLargest) {
    const std::vector<std::uint64_t> spread = relativeErrorKeys(300001, 1);
    const std::vector<std::uint64_t> counts = smallCounts(200000, 2);
    const std::vector<std::uint64_t> band = narrowBand(250000);
    std::vector<std::uint64_t> piled(100000, std::bit_cast<std::uint64_t>(1.0));
    piled[50] = std::bit_cast<std::uint64_t>(std::numeric_limits<double>::infinity());
    piled[70] = piled[50];
    std::vector<std::uint64_t> ascending(120000), descending(120000);
    for (std::size_t i = 0; i < ascending.size(); ++i) {
        ascending[i] = i * 1000003;
        descending[i] = (ascending.size() - i) * 1000003;
    }
    // A sample from the lower third alone: the window misses the median, which the keys
    // given again find.
    std::vector<std::uint64_t> lowerThird(ascending.begin(), ascending.begin() + 40000);
    const struct {
        std::string name;
        const std::vector<std::uint64_t>& keys;
        std::vector<std::uint64_t> sample;
        bool settledByCounts;
    } cases[] = {
        {"spread relative errors", spread, everyNth(spread), true},
        {"an even count", std::vector<std::uint64_t>(spread.begin(), spread.end() - 1),
         everyNth(spread), true},
        {"small counts of ulps", counts, everyNth(counts), true},
        {"a narrow band of large counts", band, everyNth(band), true},
        {"one key piled up, two infinities", piled, everyNth(piled), true},
        {"ascending", ascending, everyNth(ascending), true},
        {"descending", descending, everyNth(descending), true},
        {"a sample that misses the median", ascending, everyNth(lowerThird), false},
        {"no sample: every key held", spread, {}, true},
        {"a single key", std::vector<std::uint64_t>{42}, {}, true},
    };
    for (const auto& c : cases) {
        std::vector<std::uint64_t> sorted = c.keys;
        std::sort(sorted.begin(), sorted.end());
        const auto largest = std::max_element(c.keys.begin(), c.keys.end());
        const Summarised found = summarise(c.keys, c.sample);
        EXPECT_EQ(found.median, sorted[(sorted.size() - 1) / 2]) << c.name;
        EXPECT_EQ(found.largest, *largest) << c.name;
        EXPECT_EQ(found.largestAt, std::uint64_t(largest - c.keys.begin())) << c.name;
        EXPECT_EQ(found.settledByCounts, c.settledByCounts) << c.name;
    }
}

// A summary started again forgets the last: a thread keeps one from bin to bin.
TEST(KeySummary, StartsAfreshForEachBin) {
    KeySummary summary;
    const std::vector<std::uint64_t> large = relativeErrorKeys(50000, 3);
    std::vector<std::uint64_t> sample = everyNth(large);
    summary.start(sample, large.size());
    summary.add(large.data(), large.size());
    ASSERT_TRUE(summary.locate(large.size()));
    summary.median();

    const std::vector<std::uint64_t> small = {5, 1, 4, 2, 3};
    std::vector<std::uint64_t> none;
    summary.start(none, small.size());
    summary.add(small.data(), small.size());
    ASSERT_TRUE(summary.locate(small.size()));
    EXPECT_EQ(summary.median(), 3u);
    EXPECT_EQ(summary.largest(), 5u);
    EXPECT_EQ(summary.largestAt(), 0u);
}

}  // namespace
}  // namespace root_sweep
