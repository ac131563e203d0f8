/*
 * Tests writeFormattedTo, which writes a statement's items to a unit as a layout directs. Each
 * test builds a layout from layout_notation and a list of output items, then runs them on a fresh
 * captured unit. It compares the returned status and the records the device received. run is the
 * shared path, and it also checks each record's CR LF ending and that the unit was released. The
 * cases cover the report's own lines, record breaks and layout restarts, mismatches (61, 105),
 * text entries fed numbers, and unit failures on write and on connect.
 */
#include "report_output/formatted_output.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "root_comparison/report_layouts.h"
#include "tests/support/captured_records.h"
#include "tests/support/output_items.h"

namespace zolvex::report_output {
namespace {

using namespace layout_notation;
using Records = std::vector<std::string>;
using testing::dbl;
using testing::single;
using testing::text;

// What one statement returned, plus every record the captured device got, in the order it got
// them.
struct Outcome {
    Status status;
    Records records;
};

// A new CapturedUnit per call keeps records and failure settings from leaking between cases.
Outcome run(Layout layout, std::vector<OutputItem> items) {
    testing::CapturedUnit captured;
    const Status status = writeFormattedTo(captured.unit, layout, items);
    // Records are compared below without their CR LF, so this is the only check on line endings.
    EXPECT_TRUE(captured.device.everyRecordEndedByCrLf());
    // A statement that has returned, failed or not, holds the unit no longer.
    EXPECT_TRUE(testing::anotherThreadBeginsAStatement(captured.unit));
    return {status, captured.device.records()};
}

TEST(FormattedOutput, TheReportsStatements) {
    // Fixed bit patterns pin the exact values whose fields the report prints, e.g. 0xBCCCEC00
    // prints as -0.02501488.
    const float x1a = std::bit_cast<float>(0xBCCCEC00u);
    const float x1aMod = std::bit_cast<float>(0xBCCCED9Cu);
    const double x1T = std::bit_cast<double>(0xBF999DB37D202400u);
    const float x2a = std::bit_cast<float>(0xC21FE662u);
    const double x2T = std::bit_cast<double>(0xC043FCCC49905BFCu);
    using namespace root_comparison::report_layouts;
    struct Case {
        Layout layout;
        std::vector<OutputItem> items;
        Records records;
    };
    // An empty first record in the expected output, as for x2Line, is what a leading / gives.
    const Case cases[] = {
        {x1aLine, {text("x1a:        "), single(x1a)}, {"x1a:          -0.02501488"}},
        {x1aModLine,
         {text("x1aMod, x1T:"), single(x1aMod), dbl(x1T)},
         {"x1aMod, x1T:  -0.02501564 -0.025015645"}},
        {x2Line,
         {text("x2a, x2T:"), single(x2a), dbl(x2T)},
         {"", "x2a, x2T:    -39.97498   -39.974984"}},
        {errorsHeading,
         {text(" Erori relative in x1; x1_modificat, x2:")},
         {"", " Erori relative in x1; x1_modificat, x2:"}},
        {keyPrompt, {text("Apasa orice tasta")}, {"", "Apasa orice tasta"}},
    };
    for (const Case& c : cases) {
        const Outcome outcome = run(c.layout, c.items);
        EXPECT_TRUE(outcome.status.ok());
        EXPECT_EQ(outcome.records, c.records);
    }
}

struct WalkCase {
    const char* name;
    Layout layout;
    std::vector<OutputItem> items;
    Records records;
    int messageNumber;  // 0: the statement succeeds
};

// The case name is streamed with each failure so a broken case can be told apart from the others.
void expectWalks(const std::vector<WalkCase>& cases) {
    for (const WalkCase& c : cases) {
        const Outcome outcome = run(c.layout, c.items);
        EXPECT_EQ(outcome.status.messageNumber, c.messageNumber) << c.name;
        EXPECT_EQ(outcome.records, c.records) << c.name;
    }
}

// A is a text entry, slash ends a record, F(w, d) is a fixed field of width w with d places, and
// repeat(n, x) stands for n copies of x.
constexpr auto textOnly = layout(A);
constexpr auto textThenBreak = layout(A, slash);
constexpr auto breakThenText = layout(slash, A);
constexpr auto breakOnly = layout(slash);
constexpr auto twoBreaks = layout(slash, slash);
constexpr auto twoFields = layout(repeat(2, F(5, 2)));
constexpr auto textTwoBreaks = layout(A, repeat(2, slash));
constexpr auto textAndField = layout(A, F(5, 2));
constexpr auto textBreakField = layout(A, slash, F(5, 2));
// 100.0 does not fit F4.2, so that field is four asterisks and the next item is still written.
constexpr auto twoNarrowFields = layout(F(4, 2), F(5, 2));
constexpr auto fieldBreakField = layout(F(5, 2), slash, F(5, 2));

// When the layout runs out with items left, the record ends and the layout starts again. The
// statement stops at the first data entry that has no item, after any / entries before it have
// acted.
TEST(FormattedOutput, RecordBreaksAndRestarts) {
    expectWalks({
        {"a leading / ends the empty first record", breakThenText, {text("x")}, {"", "x"}, 0},
        {"a / after the last item still ends a record", textThenBreak, {text("x")}, {"x", ""}, 0},
        {"the layout restarts with a record end", textOnly, {text("a"), text("b")}, {"a", "b"}, 0},
        {"restart after a trailing /",
         textThenBreak,
         {text("a"), text("b")},
         {"a", "", "b", ""},
         0},
        {"repeat counts", twoFields, {single(1), single(2), single(3)}, {" 1.00 2.00", " 3.00"}, 0},
        {"a repeated /", textTwoBreaks, {text("x")}, {"x", "", ""}, 0},
        {"the statement ends at the first data entry with no item",
         fieldBreakField,
         {single(1)},
         {" 1.00", ""},
         0},
        {"no items: A ends it at once", textOnly, {}, {""}, 0},
        {"no items: / entries before it still act", breakThenText, {}, {"", ""}, 0},
        {"a layout of breaks only, no items", twoBreaks, {}, {"", "", ""}, 0},
        {"an overflowing field does not stop the statement",
         twoNarrowFields,
         {dbl(100.0), dbl(1.5)},
         {"**** 1.50"},
         0},
    });
}

// 105 when the layout has no data entry at all for an item; 61 when F meets a text. The record
// being built is dropped, but records already ended stay.
TEST(FormattedOutput, MismatchesFail) {
    expectWalks({
        {"(/) with one item: one empty record, then 105", breakOnly, {text("x")}, {""}, 105},
        {"(/,/) with one item", twoBreaks, {single(1)}, {"", ""}, 105},
        {"F meeting a text: the record being built is lost",
         textAndField,
         {text("abc"), text("x")},
         {},
         61},
        {"records ended before the mismatch stay",
         textBreakField,
         {text("abc"), text("x")},
         {"abc"},
         61},
        {"the mismatch after a restart",
         textAndField,
         {text("a"), single(1), text("b"), text("c")},
         {"a 1.00"},
         61},
    });
}

// An A entry given a number writes its storage bytes lowest first, so 1.0f (0x3F800000) gives 00
// 00 80 3F. Each item gets its own record because the layout restarts.
TEST(FormattedOutput, TextEntryWithNumbersWritesStorageBytes) {
    const Outcome outcome = run(textOnly, {single(1.0f), dbl(-2.0)});
    ASSERT_EQ(outcome.records.size(), 2u);
    EXPECT_EQ(outcome.records[0], std::string("\x00\x00\x80\x3F", 4));
    EXPECT_EQ(outcome.records[1], std::string("\x00\x00\x00\x00\x00\x00\x00\xC0", 8));
}

// The device's failure comes back unchanged, with both its message number and its OS code. Records
// delivered before the failing write stay delivered.
TEST(FormattedOutput, UnitFailuresStopTheStatement) {
    struct Case {
        std::size_t failingWrite;
        Records records;  // delivered before the failure
    };
    // (A,/,A,/,A) with "a", "b", "c": the records "a", "b", "c".
    constexpr auto threeRecords = layout(A, slash, A, slash, A);
    // failingWrite counts writes from 0, so failing write 1 lets only "a" through.
    const Case cases[] = {{0, {}}, {1, {"a"}}, {2, {"a", "b"}}};
    for (const Case& c : cases) {
        testing::CapturedUnit captured;
        captured.device.failWriteOf(c.failingWrite, Status::failure(38, 32));
        const std::vector<OutputItem> items{text("a"), text("b"), text("c")};
        const Status status = writeFormattedTo(captured.unit, threeRecords, items);
        EXPECT_EQ(status.messageNumber, 38);
        EXPECT_EQ(status.osErrorCode, 32);
        EXPECT_EQ(captured.device.records(), c.records);
        EXPECT_TRUE(testing::anotherThreadBeginsAStatement(captured.unit));
    }

    // A refused connect returns its own message, writes nothing, and still releases the unit.
    testing::CapturedUnit refused;
    refused.device.failConnect(Status::failure(30, 2));
    const std::vector<OutputItem> items{text("a")};
    EXPECT_EQ(writeFormattedTo(refused.unit, textOnly, items).messageNumber, 30);
    EXPECT_TRUE(refused.device.records().empty());
    EXPECT_TRUE(testing::anotherThreadBeginsAStatement(refused.unit));
}

}  // namespace
}  // namespace zolvex::report_output
