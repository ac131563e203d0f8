// The free-form list statement: where its texts and numbers go on records of at most 80
// characters, and a unit that fails under it.
#include "report_output/list_output.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/captured_records.h"
#include "tests/support/output_items.h"

namespace zolvex::report_output {
namespace {

using Records = std::vector<std::string>;
using testing::dbl;
using testing::single;
using testing::text;

// Writes the items through a captured unit and checks four things: the statement succeeded, every
// record ends in CR LF, the unit is free for another thread's statement, and no record is longer
// than listLineLength. It then returns the records for comparison.
Records listRecords(std::vector<OutputItem> items) {
    testing::CapturedUnit captured;
    EXPECT_TRUE(writeListTo(captured.unit, items).ok());
    EXPECT_TRUE(captured.device.everyRecordEndedByCrLf());
    EXPECT_TRUE(testing::anotherThreadBeginsAStatement(captured.unit));
    for (const std::string& record : captured.device.records()) {
        EXPECT_LE(record.size(), std::size_t{listLineLength}) << record;
    }
    return captured.device.records();
}

// Builds a float from its exact bit pattern.
float singleFromBits(std::uint32_t bits) {
    return std::bit_cast<float>(bits);
}

TEST(ListOutput, TheReportsStatements) {
    EXPECT_EQ(listRecords({text(" Valorile aproximative si exacte")}),
              Records{"  Valorile aproximative si exacte"});
    EXPECT_EQ(listRecords({single(singleFromBits(0x3800AB63)), single(singleFromBits(0x80000000)),
                           single(singleFromBits(0x80000000))}),
              Records{"  3.0677194E-05  0.0000000E+00  0.0000000E+00"});
}

// Exactly 100 characters, so its substrings give texts of known length for the splitting cases.
const std::string hundred =
    "0123456789abcdefghijABCDEFGHIJ0123456789abcdefghijABCDEFGHIJ0123456789abcdefghijABCDEFGHIJ"
    "0123456789";
const std::string fifty(50, 'x');
const std::string eighty = hundred.substr(0, 80);
const std::string seventyNine = hundred.substr(0, 79);
const std::string sixtyFour = hundred.substr(0, 64);
// A single is written 15 wide and a double 24 wide. Five singles fill 75 columns, so a sixth
// starts a new record. Three doubles fill 72, so a fourth starts a new record.
const std::string single1 = "   1.000000    ";
const std::string double1 = "   1.00000000000000     ";

TEST(ListOutput, Placement) {
    struct Case {
        const char* name;
        std::vector<OutputItem> items;
        Records records;
    };
    // Worked widths. A blank plus the 64-character text is 65 columns, and one single brings that
    // to exactly 80. After five singles plus a blank (76 columns), "vwxyz" is split as "vwxy" (80
    // columns) and "z". "abcdefghij" moves to a new record instead, leaving the blank behind. A
    // blank plus 79 characters fills the record, so the next number starts a record with no
    // leading blank.
    const Case cases[] = {
        {"no items: one blank", {}, {" "}},
        {"equal values are each written", {single(1), single(1)}, {single1 + single1}},
        {"a number then a text: one blank", {single(1), text("ab")}, {single1 + " ab"}},
        {"a text then a number: nothing", {text("x="), single(1)}, {" x=" + single1}},
        {"two texts: nothing between", {text("ab"), text("cd")}, {" abcd"}},
        {"six singles on two records",
         {single(1), single(1), single(1), single(1), single(1), single(1)},
         {single1 + single1 + single1 + single1 + single1, single1}},
        {"a double is 24 wide",
         {dbl(1), dbl(1), dbl(1), dbl(1)},
         {double1 + double1 + double1, double1}},
        {"a long text is split, each part after a blank",
         {text(hundred)},
         {" " + hundred.substr(0, 79), " " + hundred.substr(79)}},
        {"a text not fitting the room left starts a new record",
         {text(fifty), text(fifty)},
         {" " + fifty, " " + fifty}},
        {"after numbers the blank stays on the record ended",
         {single(1), single(1), single(1), single(1), single(1), text("abcdefghij")},
         {single1 + single1 + single1 + single1 + single1 + " ", " abcdefghij"}},
        {"a text filling the room after numbers is split",
         {single(1), single(1), single(1), single(1), single(1), text("vwxyz")},
         {single1 + single1 + single1 + single1 + single1 + " vwxy", " z"}},
        {"a text of exactly 80",
         {text(eighty)},
         {" " + hundred.substr(0, 79), " " + hundred.substr(79, 1)}},
        {"a number exactly filling the rest of the record",
         {text(sixtyFour), single(1)},
         {" " + sixtyFour + single1}},
        {"a number ending at column 80, then a text: no 81st blank",
         {text(sixtyFour), single(1), text("ab")},
         {" " + sixtyFour + single1, " ab"}},
        {"a number after a full record of text",
         {text(seventyNine), single(1)},
         {" " + hundred.substr(0, 79), single1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(listRecords(c.items), c.records) << c.name;
    }
}

// The seven singles need two records (five, then two). If the first write fails, no record is
// kept; if the second fails, one is. The failing status comes back with its message number and
// system error code unchanged, and the unit is still released.
TEST(ListOutput, UnitFailureStopsTheStatement) {
    for (std::size_t failing : {0u, 1u}) {
        testing::CapturedUnit captured;
        captured.device.failWriteOf(failing, Status::failure(38, 5));
        const std::vector<OutputItem> items(7, single(2));
        const Status status = writeListTo(captured.unit, items);
        EXPECT_EQ(status.messageNumber, 38);
        EXPECT_EQ(status.osErrorCode, 5);
        EXPECT_EQ(captured.device.records().size(), failing);
        EXPECT_TRUE(testing::anotherThreadBeginsAStatement(captured.unit));
    }
}

}  // namespace
}  // namespace zolvex::report_output
