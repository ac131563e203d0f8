// toDecimalDigits beside std::to_chars, {fmt}, double-conversion and snprintf at the same
// precision, on the same inputs: binary32 with 8 significant digits, binary64 with 16,
// 20 and 37; the report's fixed fields' digits (8 and 9 fraction digits near 0.025 and
// 40); 8 fraction digits of values that round to zero (near 1e-30 and 1e-20) and of
// values from 1e15 to 1e30. {fmt} and double-conversion are in the table when the build
// found them; double-conversion is asked for its digits alone (DoubleToAscii), as
// toDecimalDigits gives them. After the table, each request beside its fastest peer, from
// the same run.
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

#if defined(ROOTS_BENCH_WITH_FMT)
#include <fmt/format.h>
#endif
#if defined(ROOTS_BENCH_WITH_DOUBLE_CONVERSION)
#include <double-conversion/double-conversion.h>
#endif

#include "bench/bench_inputs.h"
#include "bench/peer_ratios.h"
#include "report_output/decimal_digits.h"

namespace {

using zolvex::report_output::DigitRequest;

using roots_bench::inputCount;
using roots_bench::runEach;
using roots_bench::valuesNear;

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

// Spread evenly over the decades from low to high.
std::vector<double> valuesAcrossDecades(double low, double high, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> exponent(std::log10(low), std::log10(high));
    std::vector<double> values;
    for (std::size_t i = 0; i < inputCount; ++i) values.push_back(std::pow(10.0, exponent(random)));
    return values;
}

struct Request {
    const char* name;
    DigitRequest request;
    std::chars_format format;  // what the peers are asked for: fixed or scientific
    int precision;             // their digits after the point
};

template <typename Value>
void runDigits(benchmark::State& state, const std::vector<Value>& values, Request r) {
    runEach(state, values, [&](Value value) {
        benchmark::DoNotOptimize(zolvex::report_output::toDecimalDigits(value, r.request));
    });
}

template <typename Value>
void runToChars(benchmark::State& state, const std::vector<Value>& values, Request r) {
    char text[128];
    runEach(state, values, [&](Value value) {
        benchmark::DoNotOptimize(
            std::to_chars(text, text + sizeof text, value, r.format, r.precision));
    });
}

template <typename Value>
void runSnprintf(benchmark::State& state, const std::vector<Value>& values, Request r) {
    const char* format = r.format == std::chars_format::fixed ? "%.*f" : "%.*e";
    char text[512];
    runEach(state, values, [&](Value value) {
        benchmark::DoNotOptimize(
            std::snprintf(text, sizeof text, format, r.precision, static_cast<double>(value)));
    });
}

#if defined(ROOTS_BENCH_WITH_FMT)
template <typename Value>
void runFmt(benchmark::State& state, const std::vector<Value>& values, Request r) {
    char text[128];
    const bool fixed = r.format == std::chars_format::fixed;
    runEach(state, values, [&](Value value) {
        benchmark::DoNotOptimize(fixed ? fmt::format_to(text, "{:.{}f}", value, r.precision)
                                       : fmt::format_to(text, "{:.{}e}", value, r.precision));
    });
}
#endif

#if defined(ROOTS_BENCH_WITH_DOUBLE_CONVERSION)
// Its digits alone, as toDecimalDigits gives them: the digits and the place of the point.
template <typename Value>
void runDoubleConversion(benchmark::State& state, const std::vector<Value>& values, Request r) {
    using double_conversion::DoubleToStringConverter;
    const auto mode = r.format == std::chars_format::fixed ? DoubleToStringConverter::FIXED
                                                           : DoubleToStringConverter::PRECISION;
    const int requested = r.format == std::chars_format::fixed ? r.precision : r.precision + 1;
    char digits[128];
    runEach(state, values, [&](Value value) {
        bool negative = false;
        int length = 0, point = 0;
        DoubleToStringConverter::DoubleToAscii(value, mode, requested, digits, sizeof digits,
                                               &negative, &length, &point);
        benchmark::DoNotOptimize(length);
        benchmark::DoNotOptimize(point);
    });
}
#endif

template <typename Value>
void registerSideBySide(const std::string& group, const std::vector<Value>& values, Request r) {
    const std::string prefix = group + "/" + r.name + "/";
    benchmark::RegisterBenchmark((prefix + "toDecimalDigits").c_str(),
                                 [values, r](benchmark::State& s) { runDigits(s, values, r); });
    benchmark::RegisterBenchmark((prefix + "to_chars").c_str(),
                                 [values, r](benchmark::State& s) { runToChars(s, values, r); });
#if defined(ROOTS_BENCH_WITH_FMT)
    benchmark::RegisterBenchmark((prefix + "fmt").c_str(),
                                 [values, r](benchmark::State& s) { runFmt(s, values, r); });
#endif
#if defined(ROOTS_BENCH_WITH_DOUBLE_CONVERSION)
    benchmark::RegisterBenchmark(
        (prefix + "double-conversion").c_str(),
        [values, r](benchmark::State& s) { runDoubleConversion(s, values, r); });
#endif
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
    // Rounding to zero at 8 places, as an F13.8 field asks.
    registerSideBySide("f64near1e-30", valuesNear(1e-30, 4),
                       {"frac8", DigitRequest::fraction(8, 13), fixed, 8});
    registerSideBySide("f64near1e-20", valuesNear(1e-20, 5),
                       {"frac8", DigitRequest::fraction(8, 13), fixed, 8});
    // Every digit of the integer part and 8 zeros after it: up to 39 digits, uncapped.
    const double decades[] = {1e15, 1e20, 1e25, 1e30};
    for (int i = 0; i < 3; ++i) {
        const std::string group =
            "f64from1e" + std::to_string(15 + 5 * i) + "to1e" + std::to_string(20 + 5 * i);
        registerSideBySide(group, valuesAcrossDecades(decades[i], decades[i + 1], 6 + i),
                           {"frac8", DigitRequest::fraction(8, 64), fixed, 8});
    }
}

}  // namespace

int main(int argc, char** argv) {
    registerAll();
    benchmark::Initialize(&argc, argv);
    roots_bench::PeerRatioReporter reporter({"toDecimalDigits"}, {"snprintf"});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
