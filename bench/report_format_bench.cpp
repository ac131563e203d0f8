// The report's formatting cost: its seven statements into a unit that discards the
// records, and each kind of field on its own beside snprintf writing a field of the same
// width from the same value.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <cstdio>

#include "report_output/fixed_field.h"
#include "report_output/formatted_output.h"
#include "report_output/general_field.h"
#include "report_output/list_output.h"
#include "root_comparison/report_layouts.h"

namespace {

using namespace zolvex::report_output;
using namespace root_comparison;

class DiscardingDevice final : public RecordDevice {
  public:
    Status connect() override { return Status::success(); }
    Status writeRecord(const char* bytes, std::size_t length) override {
        benchmark::DoNotOptimize(bytes);
        benchmark::DoNotOptimize(length);
        return Status::success();
    }
};

const float x1a = std::bit_cast<float>(0xBCCCEC00u);
const float x1aMod = std::bit_cast<float>(0xBCCCED9Cu);
const double x1T = std::bit_cast<double>(0xBF999DB37D202400u);
const float x2a = std::bit_cast<float>(0xC21FE662u);
const double x2T = std::bit_cast<double>(0xC043FCCC49905BFCu);
const float relX1a = std::bit_cast<float>(0x3800AB63u);
const float negativeZero = std::bit_cast<float>(0x80000000u);

void ReportStatements(benchmark::State& state) {
    DiscardingDevice device;
    RecordWriter unit(device, -1, "CONOUT$");
    using namespace report_layouts;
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

template <typename Float>
void FixedF13(benchmark::State& state, Float value, unsigned d) {
    for (auto _ : state) {
        const FixedField field = formatFixed(value, 13, d);
        benchmark::DoNotOptimize(field.text().data());
    }
}

void SnprintfF13(benchmark::State& state, double value, const char* form) {
    char out[32];
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::snprintf(out, sizeof out, form, value));
        benchmark::DoNotOptimize(out);
    }
}

BENCHMARK_CAPTURE(FixedF13, single_x1a_F13_8, x1a, 8);
BENCHMARK_CAPTURE(SnprintfF13, single_x1a_13_8f, double(x1a), "%13.8f");
BENCHMARK_CAPTURE(FixedF13, double_x1T_F13_9, x1T, 9);
BENCHMARK_CAPTURE(SnprintfF13, double_x1T_13_9f, x1T, "%13.9f");
BENCHMARK_CAPTURE(FixedF13, single_x2a_F13_5, x2a, 5);
BENCHMARK_CAPTURE(SnprintfF13, single_x2a_13_5f, double(x2a), "%13.5f");
BENCHMARK_CAPTURE(FixedF13, double_x2T_F13_6, x2T, 6);
BENCHMARK_CAPTURE(SnprintfF13, double_x2T_13_6f, x2T, "%13.6f");

template <typename Float>
void GeneralField(benchmark::State& state, Float value, GeneralFieldShape shape) {
    char out[maxGeneralFieldWidth];
    for (auto _ : state) {
        formatGeneralField(value, shape.width, shape.digits, shape.exponentDigits, out);
        benchmark::DoNotOptimize(out);
    }
}

void SnprintfGeneral(benchmark::State& state, double value, const char* form) {
    char out[40];
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::snprintf(out, sizeof out, form, value));
        benchmark::DoNotOptimize(out);
    }
}

BENCHMARK_CAPTURE(GeneralField, single_relX1a_exponent, relX1a, singleFieldShape);
BENCHMARK_CAPTURE(SnprintfGeneral, single_relX1a_15_7E, double(relX1a), "%15.7E");
BENCHMARK_CAPTURE(GeneralField, single_zero, negativeZero, singleFieldShape);
BENCHMARK_CAPTURE(SnprintfGeneral, single_zero_15_7E, 0.0, "%15.7E");
BENCHMARK_CAPTURE(GeneralField, single_123_456_fixed, 123.456f, singleFieldShape);
BENCHMARK_CAPTURE(SnprintfGeneral, single_123_456_11_4f, double(123.456f), "%11.4f    ");
BENCHMARK_CAPTURE(GeneralField, double_x1T_exponent, x1T, doubleFieldShape);
BENCHMARK_CAPTURE(SnprintfGeneral, double_x1T_24_15E, x1T, "%24.15E");
BENCHMARK_CAPTURE(GeneralField, double_x2T_fixed, x2T, doubleFieldShape);
BENCHMARK_CAPTURE(SnprintfGeneral, double_x2T_19_13f, x2T, "%19.13f     ");

// A: the text's characters appended to a record and the record ended, against snprintf
// writing the same characters and CR LF.
void TextField(benchmark::State& state) {
    DiscardingDevice device;
    RecordWriter unit(device, -1, "CONOUT$");
    const std::string_view prompt = "Apasa orice tasta";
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

}  // namespace

BENCHMARK_MAIN();
