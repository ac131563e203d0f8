// The inputs that the formatting benchmarks share, and the loop that takes them in turn.
#pragma once

#include <benchmark/benchmark.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace roots_bench {

// A power of two of values, so that the next input's index is a mask, not a division.
constexpr std::size_t inputCount = 1024;
static_assert(std::has_single_bit(inputCount));

// Within 10% of centre, either sign: the report's single-precision roots are near
// -0.025 and -40.
template <typename Value>
std::vector<Value> valuesNear(Value centre, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<Value> spread(Value(0.9) * centre, Value(1.1) * centre);
    std::vector<Value> values;
    for (std::size_t i = 0; i < inputCount; ++i) {
        values.push_back(i % 2 == 0 ? spread(random) : -spread(random));
    }
    return values;
}

// One call of `use` a round, on the next of the values.
template <typename Value, typename Use>
void runEach(benchmark::State& state, const std::vector<Value>& values, Use use) {
    std::size_t i = 0;
    for (auto _ : state) {
        use(values[i]);
        benchmark::ClobberMemory();
        i = (i + 1) & (inputCount - 1);
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace roots_bench
