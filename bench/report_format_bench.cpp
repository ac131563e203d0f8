// The report's formatting cost: its seven statements into a unit that discards the
// records, and each kind of field on its own beside snprintf writing a field of the same
// width from the same value. Then each field over many values beside its peers: the
// fixed-point fields F13.8 and F15.9 of singles and doubles near 0.025 and 40 beside std::to_chars,
// double-conversion (padded to the width) and {fmt}, and the free-form field of a double
// in fixed form beside the same field in exponent form. After the table, each field
// beside its fastest peer, and the fixed form over the exponent form, from the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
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

#include "report_output/fixed_field.h"
#include "report_output/formatted_output.h"
#include "report_output/free_form_field.h"
#include "report_output/list_output.h"
#include "root_comparison/report_layouts.h"

namespace {

using namespace zolvex::report_output;
using namespace root_comparison;

// A record device whose connect and writes all succeed without sending bytes anywhere, so the
// statements below time formatting and record assembly but no I/O. Passing the pointer and length
// through DoNotOptimize keeps the compiler from discarding the work that produced them.
class DiscardingDevice final : public RecordDevice {
  public:
    Status connect() override { return Status::success(); }
    Status writeRecord(const char* bytes, std::size_t length) override {
        benchmark::DoNotOptimize(bytes);
        benchmark::DoNotOptimize(length);
        return Status::success();
    }
};

// The report's values are given by their exact bit patterns, so every run and every peer formats
// the same bits, with no rounding from a decimal literal.
const float x1a = std::bit_cast<float>(0xBCCCEC00u);
const float x1aMod = std::bit_cast<float>(0xBCCCED9Cu);
const double x1T = std::bit_cast<double>(0xBF999DB37D202400u);
const float x2a = std::bit_cast<float>(0xC21FE662u);
const double x2T = std::bit_cast<double>(0xC043FCCC49905BFCu);
const float relX1a = std::bit_cast<float>(0x3800AB63u);
const float negativeZero = std::bit_cast<float>(0x80000000u);

// Writes the report's seven statements on each iteration. The list-directed ones go through
// writeListTo and the formatted ones go through the layouts in report_layouts. Each status goes
// through DoNotOptimize so that no statement is elided.
void ReportStatements(benchmark::State& state) {
    DiscardingDevice device;
    RecordWriter unit(device, -1, "CONOUT$");
    using namespace report_layouts;
    // The item arrays are built once, before the timing loop, so only the writing is timed.
    const OutputItem heading[] = {OutputItem::ofText(" Valorile aproximative si exacte")};
    const OutputItem line2[] = {OutputItem::ofText("x1a:        "), OutputItem::ofSingle(x1a)};
    const OutputItem line3[] = {OutputItem::ofText("x1aMod, x1T:"), OutputItem::ofSingle(x1aMod),
                                OutputItem::ofDouble(x1T)};
    const OutputItem line5[] = {OutputItem::ofText("x2a, x2T:"), OutputItem::ofSingle(x2a),
                                OutputItem::ofDouble(x2T)};
    const OutputItem line7[] = {OutputItem::ofText(" Erori relative in x1; x1_modificat, x2:")};
    const OutputItem line8[] = {OutputItem::ofSingle(relX1a), OutputItem::ofSingle(negativeZero),
                                OutputItem::ofSingle(negativeZero)};
    const OutputItem line10[] = {OutputItem::ofText("Apasa orice tasta")};
    for (auto _ : state) {
        benchmark::DoNotOptimize(writeListTo(unit, heading));
        benchmark::DoNotOptimize(writeFormattedTo(unit, x1aLine, line2));
        benchmark::DoNotOptimize(writeFormattedTo(unit, x1aModLine, line3));
        benchmark::DoNotOptimize(writeFormattedTo(unit, x2Line, line5));
        benchmark::DoNotOptimize(writeFormattedTo(unit, errorsHeading, line7));
        benchmark::DoNotOptimize(writeListTo(unit, line8));
        benchmark::DoNotOptimize(writeFormattedTo(unit, keyPrompt, line10));
    }
}
BENCHMARK(ReportStatements);

// Each iteration makes one 13-wide field with d fraction digits. Only the text's pointer is passed
// to DoNotOptimize, which is enough to keep the formatting from being optimised away.
template <typename Float>
void FixedF13(benchmark::State& state, Float value, unsigned d) {
    for (auto _ : state) {
        const FixedField field = formatFixed(value, 13, d);
        benchmark::DoNotOptimize(field.text().data());
    }
}

// The peer carries width and precision in its format string. Single values are widened to double
// by the caller, as %f reads a double.
void SnprintfF13(benchmark::State& state, double value, const char* form) {
    char out[32];
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::snprintf(out, sizeof out, form, value));
        benchmark::DoNotOptimize(out);
    }
}

// Each formatFixed case sits beside an snprintf with the same width and digits, for example
// formatFixed(x1a, 13, 8) beside "%13.8f", so adjacent rows of the table compare directly.
BENCHMARK_CAPTURE(FixedF13, single_x1a_F13_8, x1a, 8);
BENCHMARK_CAPTURE(SnprintfF13, single_x1a_13_8f, double(x1a), "%13.8f");
BENCHMARK_CAPTURE(FixedF13, double_x1T_F13_9, x1T, 9);
BENCHMARK_CAPTURE(SnprintfF13, double_x1T_13_9f, x1T, "%13.9f");
BENCHMARK_CAPTURE(FixedF13, single_x2a_F13_5, x2a, 5);
BENCHMARK_CAPTURE(SnprintfF13, single_x2a_13_5f, double(x2a), "%13.5f");
BENCHMARK_CAPTURE(FixedF13, double_x2T_F13_6, x2T, 6);
BENCHMARK_CAPTURE(SnprintfF13, double_x2T_13_6f, x2T, "%13.6f");

// The shape supplies the field's width, digits and exponent digits. The output buffer is sized by
// maxFreeFormFieldWidth, the widest field formatGeneralField writes.
template <typename Float>
void FreeFormField(benchmark::State& state, Float value, FreeFormFieldShape shape) {
    char out[maxFreeFormFieldWidth];
    for (auto _ : state) {
        formatGeneralField(value, shape.width, shape.digits, shape.exponentDigits, out);
        benchmark::DoNotOptimize(out);
    }
}

// For the fixed form, the peers' formats add trailing blanks to reach the free-form width.
// "%11.4f" plus 4 blanks makes 15 characters, as "%15.7E" does. "%19.13f" plus 5 blanks makes 24,
// as "%24.15E" does.
void SnprintfFreeForm(benchmark::State& state, double value, const char* form) {
    char out[40];
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::snprintf(out, sizeof out, form, value));
        benchmark::DoNotOptimize(out);
    }
}

BENCHMARK_CAPTURE(FreeFormField, single_relX1a_exponent, relX1a, singleFieldShape);
BENCHMARK_CAPTURE(SnprintfFreeForm, single_relX1a_15_7E, double(relX1a), "%15.7E");
BENCHMARK_CAPTURE(FreeFormField, single_zero, negativeZero, singleFieldShape);
BENCHMARK_CAPTURE(SnprintfFreeForm, single_zero_15_7E, 0.0, "%15.7E");
BENCHMARK_CAPTURE(FreeFormField, single_123_456_fixed, 123.456f, singleFieldShape);
BENCHMARK_CAPTURE(SnprintfFreeForm, single_123_456_11_4f, double(123.456f), "%11.4f    ");
BENCHMARK_CAPTURE(FreeFormField, double_x1T_exponent, x1T, doubleFieldShape);
BENCHMARK_CAPTURE(SnprintfFreeForm, double_x1T_24_15E, x1T, "%24.15E");
BENCHMARK_CAPTURE(FreeFormField, double_x2T_fixed, x2T, doubleFieldShape);
BENCHMARK_CAPTURE(SnprintfFreeForm, double_x2T_19_13f, x2T, "%19.13f     ");

// A: the text's characters appended to a record and the record ended, against snprintf
// writing the same characters and CR LF.
void TextField(benchmark::State& state) {
    // Times appending the prompt and ending the record. The peer writes the same 17 characters
    // plus CR LF, 19 bytes.
    DiscardingDevice device;
    RecordWriter unit(device, -1, "CONOUT$");
    const std::string_view prompt = "Apasa orice tasta";
    // One statement is opened before the loop, and each iteration ends a record within it. It is
    // ended after the loop, so closing it is not timed.
    Statement statement(unit);
    for (auto _ : state) {
        benchmark::DoNotOptimize(statement.append(prompt));
        benchmark::DoNotOptimize(statement.endRecord());
    }
    (void)statement.endStatement();
}
BENCHMARK(TextField);

void SnprintfText(benchmark::State& state) {
    char out[40];
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::snprintf(out, sizeof out, "%s\r\n", "Apasa orice tasta"));
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(SnprintfText);

// Fields over many values.
using roots_bench::runEach;
using roots_bench::valuesNear;

// text right-aligned in w characters, asterisks when it does not fit: what a peer that
// writes only the number needs to make the field.
void padded(char* out, unsigned w, const char* text, std::size_t length) {
    // A text longer than the width fills the whole field with w asterisks and nothing else: with w
    // = 13, a 14-character text gives 13 '*'. Otherwise the text is right-aligned after w - length
    // blanks: with w = 13, "-0.02500000" (11 characters) gets 2 leading blanks. The field is not
    // NUL-terminated.
    if (length > w) {
        std::memset(out, '*', w);
        return;
    }
    std::memset(out, ' ', w - length);
    std::memcpy(out + w - length, text, length);
}

// The width and the number of fraction digits of an Fw.d field.
struct FieldShape {
    unsigned w, d;
};

// Registers one row per implementation, each named "subject/implementation". PeerRatioReporter
// groups rows by the part before the last slash, so every row here lands in the same subject. Each
// lambda copies values and f, so the rows keep their inputs after this call returns.
template <typename Float>
void registerFixedFields(const std::string& subject, const std::vector<Float>& values,
                         FieldShape f) {
    const std::string prefix = subject + "/";
    benchmark::RegisterBenchmark((prefix + "formatFixed").c_str(),
                                 [values, f](benchmark::State& state) {
                                     runEach(state, values, [&](Float value) {
                                         const FixedField field = formatFixed(value, f.w, f.d);
                                         benchmark::DoNotOptimize(field.text().data());
                                     });
                                 });
    // to_chars writes only the number, so padded turns it into the same w-wide field that
    // formatFixed makes.
    benchmark::RegisterBenchmark(
        (prefix + "to_chars+padding").c_str(), [values, f](benchmark::State& state) {
            char text[64], out[64];
            runEach(state, values, [&](Float value) {
                const auto result = std::to_chars(text, text + sizeof text, value,
                                                  std::chars_format::fixed, int(f.d));
                padded(out, f.w, text, std::size_t(result.ptr - text));
                benchmark::DoNotOptimize(out);
            });
        });
#if defined(ROOTS_BENCH_WITH_DOUBLE_CONVERSION)
    benchmark::RegisterBenchmark(
        (prefix + "double-conversion+padding").c_str(), [values, f](benchmark::State& state) {
            using double_conversion::DoubleToStringConverter;
            // The converter is built once per row, outside runEach, so only ToFixed and the
            // padding are timed.
            const DoubleToStringConverter converter(DoubleToStringConverter::NO_FLAGS, "Infinity",
                                                    "NaN", 'e', -6, 21, 6, 0);
            char text[64], out[64];
            runEach(state, values, [&](Float value) {
                // A fresh builder for each value starts at position 0, so position() is the length
                // of this value's text alone.
                double_conversion::StringBuilder builder(text, sizeof text);
                converter.ToFixed(value, int(f.d), &builder);
                padded(out, f.w, text, std::size_t(builder.position()));
                benchmark::DoNotOptimize(out);
            });
        });
#endif
#if defined(ROOTS_BENCH_WITH_FMT)
    // fmt pads to the width itself from the "{:{}.{}f}" spec, so this row has no padding step.
    benchmark::RegisterBenchmark((prefix + "fmt").c_str(), [values, f](benchmark::State& state) {
        char out[64];
        runEach(state, values, [&](Float value) {
            benchmark::DoNotOptimize(fmt::format_to(out, "{:{}.{}f}", value, f.w, f.d));
        });
    });
#endif
    // The "*" in "%*.*f" takes the width and precision as int arguments, hence the casts.
    benchmark::RegisterBenchmark(
        (prefix + "snprintf").c_str(), [values, f](benchmark::State& state) {
            char out[64];
            runEach(state, values, [&](Float value) {
                benchmark::DoNotOptimize(
                    std::snprintf(out, sizeof out, "%*.*f", int(f.w), int(f.d), double(value)));
            });
        });
}

// The free-form field of a double, 24 characters: fixed form F19.(15 - k) and 5 blanks
// near 40 (F19.13), exponent form near 0.025. Its peers write the same characters.
void registerFreeFormFields(const std::string& subject, const std::vector<double>& values,
                            bool fixedForm) {
    // formatGeneralField chooses its form from the value itself. fixedForm only tells the peers
    // which form to write for these inputs.
    const std::string prefix = subject + "/";
    benchmark::RegisterBenchmark(
        (prefix + "formatGeneralField").c_str(), [values](benchmark::State& state) {
            char out[maxFreeFormFieldWidth];
            runEach(state, values, [&](double value) {
                formatGeneralField(value, doubleFieldShape.width, doubleFieldShape.digits,
                                   doubleFieldShape.exponentDigits, out);
                benchmark::DoNotOptimize(out);
            });
        });
    benchmark::RegisterBenchmark(
        (prefix + "to_chars+padding").c_str(), [values, fixedForm](benchmark::State& state) {
            char text[64], out[64];
            runEach(state, values, [&](double value) {
                if (fixedForm) {
                    const auto result = std::to_chars(text, text + sizeof text, value,
                                                      std::chars_format::fixed, 13);
                    padded(out, 19, text, std::size_t(result.ptr - text));
                    // 19 characters of number plus 5 blanks make the 24-character field, as
                    // "%19.13f     " does.
                    std::memset(out + 19, ' ', 5);
                } else {
                    // The exponent form keeps 15 digits after the point, padded to the full 24
                    // characters, like "%24.15E".
                    const auto result = std::to_chars(text, text + sizeof text, value,
                                                      std::chars_format::scientific, 15);
                    padded(out, 24, text, std::size_t(result.ptr - text));
                }
                benchmark::DoNotOptimize(out);
            });
        });
#if defined(ROOTS_BENCH_WITH_FMT)
    benchmark::RegisterBenchmark(
        (prefix + "fmt").c_str(), [values, fixedForm](benchmark::State& state) {
            char out[64];
            runEach(state, values, [&](double value) {
                benchmark::DoNotOptimize(fixedForm ? fmt::format_to(out, "{:19.13f}     ", value)
                                                   : fmt::format_to(out, "{:24.15E}", value));
            });
        });
#endif
    benchmark::RegisterBenchmark(
        (prefix + "snprintf").c_str(), [values, fixedForm](benchmark::State& state) {
            char out[64];
            runEach(state, values, [&](double value) {
                benchmark::DoNotOptimize(
                    std::snprintf(out, sizeof out, fixedForm ? "%19.13f     " : "%24.15E", value));
            });
        });
}

// Singles and doubles near 0.025 and 40 each get F13.8 and F15.9 rows, in subjects such as
// "F13.8.f32near40". The comparison's two names must match registered rows exactly. Otherwise
// Finalize finds no time for them and prints no line.
void registerAll(roots_bench::PeerRatioReporter& reporter) {
    for (const float centre : {0.025f, 40.0f}) {
        const auto near = valuesNear(centre, 3);
        const std::string group = centre < 1 ? "f32near0.025" : "f32near40";
        registerFixedFields("F13.8." + group, near, {13, 8});
        registerFixedFields("F15.9." + group, near, {15, 9});
    }
    // The doubles use their own seed, 6, so they are not the singles' inputs widened.
    for (const double centre : {0.025, 40.0}) {
        const auto near = valuesNear(centre, 6);
        const std::string group = centre < 1 ? "f64near0.025" : "f64near40";
        registerFixedFields("F13.8." + group, near, {13, 8});
        registerFixedFields("F15.9." + group, near, {15, 9});
    }
    registerFreeFormFields("freeFormF64.fixed.near40", valuesNear(40.0, 4), true);
    registerFreeFormFields("freeFormF64.exponent.near0.025", valuesNear(0.025, 5), false);
    // The printed ratio is the fixed form's time over the exponent form's: above 1 means the fixed
    // form is slower.
    reporter.compare("freeFormF64 fixed form over exponent form",
                     "freeFormF64.fixed.near40/formatGeneralField",
                     "freeFormF64.exponent.near0.025/formatGeneralField");
}

}  // namespace

// The reporter is built before registration because registerAll adds its comparison to it.
// formatFixed and formatGeneralField are the rows measured against the peers. snprintf stays in
// the table but is left out of the fastest peer.
int main(int argc, char** argv) {
    roots_bench::PeerRatioReporter reporter({"formatFixed", "formatGeneralField"}, {"snprintf"});
    registerAll(reporter);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
