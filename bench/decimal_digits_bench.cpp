// toDecimalDigits beside std::to_chars and snprintf at the same precision, on the same
// random inputs: binary32 with 8 significant digits, binary64 with 16, 20 and 37, and
// the report's fixed fields (8 and 9 fraction digits near 0.025 and 40).
//
//   decimal_digits_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "report_output/decimal_digits.h"

namespace {

using zolvex::report_output::DigitRequest;

constexpr std::size_t inputCount = 1024;

template <typename Value>
std::vector<Value> randomFiniteValues(std::uint64_t seed) {
    using Bits = std::conditional_t<sizeof(Value) == 4, std::uint32_t, std::uint64_t>;
    std::mt19937_64 random(seed);
    std::vector<Value> values;
    while (values.size() < inputCount) {
        const auto value = std::bit_cast<Value>(static_cast<Bits>(random()));
        if (std::isfinite(value) && value != 0) values.push_back(value);
    }
    return values;
}

// The report's single-precision roots: near -0.025 and -40, either sign.
std::vector<float> valuesNear(float centre, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<float> spread(0.9f * centre, 1.1f * centre);
    std::vector<float> values;
    for (std::size_t i = 0; i < inputCount; ++i) {
        values.push_back(i % 2 == 0 ? spread(random) : -spread(random));
    }
    return values;
}

struct Request {
    const char* name;
    DigitRequest request;
    std::chars_format format;  // what std::to_chars and snprintf are asked for
    int precision;
};

template <typename Value>
void runDigits(benchmark::State& state, const std::vector<Value>& values, Request r) {
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zolvex::report_output::toDecimalDigits(values[i], r.request));
        i = (i + 1) % values.size();
    }
    state.SetItemsProcessed(state.iterations());
}

template <typename Value>
void runToChars(benchmark::State& state, const std::vector<Value>& values, Request r) {
    char text[128];
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            std::to_chars(text, text + sizeof text, values[i], r.format, r.precision));
        benchmark::ClobberMemory();
        i = (i + 1) % values.size();
    }
    state.SetItemsProcessed(state.iterations());
}

template <typename Value>
void runSnprintf(benchmark::State& state, const std::vector<Value>& values, Request r) {
    const char* format = r.format == std::chars_format::fixed ? "%.*f" : "%.*e";
    char text[512];
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            std::snprintf(text, sizeof text, format, r.precision, static_cast<double>(values[i])));
        benchmark::ClobberMemory();
        i = (i + 1) % values.size();
    }
    state.SetItemsProcessed(state.iterations());
}

template <typename Value>
void registerSideBySide(const std::string& group, const std::vector<Value>& values, Request r) {
    const std::string prefix = group + "/" + r.name + "/";
    benchmark::RegisterBenchmark((prefix + "toDecimalDigits").c_str(),
                                 [values, r](benchmark::State& s) { runDigits(s, values, r); });
    benchmark::RegisterBenchmark((prefix + "to_chars").c_str(),
                                 [values, r](benchmark::State& s) { runToChars(s, values, r); });
    benchmark::RegisterBenchmark((prefix + "snprintf").c_str(),
                                 [values, r](benchmark::State& s) { runSnprintf(s, values, r); });
}

constexpr auto scientific = std::chars_format::scientific;
constexpr auto fixed = std::chars_format::fixed;

void registerAll() {
    const auto singles = randomFiniteValues<float>(1);
    const auto doubles = randomFiniteValues<double>(2);
    registerSideBySide("f32", singles, {"sig8", DigitRequest::significant(8), scientific, 7});
    registerSideBySide("f64", doubles, {"sig16", DigitRequest::significant(16), scientific, 15});
    registerSideBySide("f64", doubles, {"sig20", DigitRequest::significant(20), scientific, 19});
    registerSideBySide("f64", doubles, {"sig37", DigitRequest::significant(37), scientific, 36});
    for (const float centre : {0.025f, 40.0f}) {
        const auto near = valuesNear(centre, 3);
        const std::string group = centre < 1 ? "f32near0.025" : "f32near40";
        registerSideBySide(group, near, {"frac8", DigitRequest::fraction(8, 13), fixed, 8});
        registerSideBySide(group, near, {"frac9", DigitRequest::fraction(9, 15), fixed, 9});
    }
}

}  // namespace

int main(int argc, char** argv) {
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
