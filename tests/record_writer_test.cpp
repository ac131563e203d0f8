// Statements framed on a RecordWriter, delivered to an in-memory device.
#include "report_output/record_writer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/captured_records.h"

namespace zolvex::report_output {
namespace {

using testing::CapturedUnit;

// One statement: texts appended, "/" standing for a record break between them.
void writeStatement(RecordWriter& unit, const std::vector<std::string>& pieces) {
    ASSERT_TRUE(unit.beginStatement().ok());
    for (const std::string& piece : pieces) {
        ASSERT_TRUE((piece == "/" ? unit.endRecord() : unit.append(piece)).ok());
    }
    ASSERT_TRUE(unit.endStatement().ok());
}

struct StatementCase {
    const char* name;
    std::vector<std::string> pieces;
    std::vector<std::string> records;
};

TEST(RecordWriter, DeliversRecordsExactlyAsAppended) {
    const std::string longRecord(200, 'x');
    const std::string beyondStorage(1000, 'y');  // more than the storage a unit starts with
    const StatementCase cases[] = {
        {"empty statement is one empty record", {}, {""}},
        {"blanks are kept inside and at the end",
         {"x1a:        ", "  -0.02501488", "  "},
         {"x1a:          -0.02501488  "}},
        {"a leading break writes an empty record first", {"/", "text"}, {"", "text"}},
        {"breaks split records; a trailing break leaves an empty last record",
         {"a", "/", "b", "/"},
         {"a", "b", ""}},
        {"carriage-control characters are data",
         {"0", "/", "1", "/", "+", "/", " x"},
         {"0", "1", "+", " x"}},
        {"a long record is written whole", {longRecord}, {longRecord}},
        {"a one-character record outgrowing its storage keeps that character",
         {"1", beyondStorage},
         {"1" + beyondStorage}},
    };
    for (const StatementCase& c : cases) {
        CapturedUnit captured;
        writeStatement(captured.unit, c.pieces);
        EXPECT_EQ(captured.device.records(), c.records) << c.name;
        EXPECT_TRUE(captured.device.everyRecordEndedByCrLf()) << c.name;
    }
}

TEST(RecordWriter, StorageGrowsAndIsReusedWithoutMixingRecords) {
    CapturedUnit captured;
    std::string huge;
    for (int i = 0; i < 20000; ++i) huge += static_cast<char>('a' + i % 26);
    writeStatement(captured.unit, {huge.substr(0, 300), huge.substr(300), "/", "short"});
    writeStatement(captured.unit, {"tiny"});
    EXPECT_EQ(captured.device.records(), (std::vector<std::string>{huge, "short", "tiny"}));
}

TEST(RecordWriter, ConnectsOnceAtTheFirstStatementAndWritesNothingUntilARecordEnds) {
    CapturedUnit captured;
    EXPECT_EQ(captured.device.connectCount(), 0);
    ASSERT_TRUE(captured.unit.beginStatement().ok());
    ASSERT_TRUE(captured.unit.append("abc").ok());
    EXPECT_EQ(captured.device.connectCount(), 1);
    EXPECT_EQ(captured.device.bytes(), "");
    ASSERT_TRUE(captured.unit.endStatement().ok());
    writeStatement(captured.unit, {"def"});
    EXPECT_EQ(captured.device.connectCount(), 1);
    EXPECT_EQ(captured.device.bytes(), "abc\r\ndef\r\n");
}

TEST(RecordWriter, RecordLengthCountsTheCurrentRecordOnly) {
    CapturedUnit captured;
    RecordWriter& unit = captured.unit;
    ASSERT_TRUE(unit.beginStatement().ok());
    EXPECT_EQ(unit.recordLength(), 0u);
    ASSERT_TRUE(unit.append("12345").ok());
    ASSERT_TRUE(unit.append("", 0).ok());
    EXPECT_EQ(unit.recordLength(), 5u);
    ASSERT_TRUE(unit.endRecord().ok());
    EXPECT_EQ(unit.recordLength(), 0u);
    ASSERT_TRUE(unit.endStatement().ok());
}

TEST(RecordWriter, FailedConnectionFailsTheStatementWithoutHoldingTheLock) {
    CapturedUnit captured;
    captured.device.failConnect(Status::failure(30, 2));
    const Status status = captured.unit.beginStatement();
    EXPECT_EQ(status.message, 30);
    EXPECT_EQ(status.osErrorCode, 2);
    EXPECT_TRUE(captured.unit.tryClose());
    EXPECT_EQ(captured.device.bytes(), "");
}

TEST(RecordWriter, FailedWriteKeepsEarlierRecordsAndReleasesTheLock) {
    CapturedUnit captured;
    captured.device.failWriteOf(1, Status::failure(38, 28));
    RecordWriter& unit = captured.unit;
    ASSERT_TRUE(unit.beginStatement().ok());
    ASSERT_TRUE(unit.append("kept").ok());
    ASSERT_TRUE(unit.endRecord().ok());
    ASSERT_TRUE(unit.append("lost").ok());
    const Status status = unit.endStatement();
    EXPECT_EQ(status.message, 38);
    EXPECT_EQ(status.osErrorCode, 28);
    EXPECT_EQ(captured.device.bytes(), "kept\r\n");
    EXPECT_TRUE(unit.tryClose());
}

TEST(RecordWriter, AbandonedStatementDropsItsRecordAndFreesTheUnit) {
    CapturedUnit captured;
    ASSERT_TRUE(captured.unit.beginStatement().ok());
    ASSERT_TRUE(captured.unit.append("half a record").ok());
    captured.unit.abandonStatement();
    EXPECT_TRUE(captured.unit.tryClose());
    writeStatement(captured.unit, {"next"});
    EXPECT_EQ(captured.device.records(), std::vector<std::string>{"next"});
}

TEST(RecordWriter, RecordThatCannotGrowFailsWithOverflowAndKeepsWhatItHad) {
    CapturedUnit captured;
    ASSERT_TRUE(captured.unit.beginStatement().ok());
    ASSERT_TRUE(captured.unit.append("abc").ok());
    const char byte = 'x';
    // A length no storage can hold: the growth fails before any byte is read.
    EXPECT_EQ(captured.unit.append(&byte, SIZE_MAX - 1).message, 66);
    EXPECT_EQ(captured.unit.recordLength(), 3u);
    captured.unit.abandonStatement();
}

TEST(RecordWriter, CloseDownSkipsAUnitInTheMiddleOfAnotherThreadsStatement) {
    CapturedUnit captured;
    ASSERT_TRUE(captured.unit.beginStatement().ok());
    bool closedDuringStatement = true;
    std::thread([&] { closedDuringStatement = captured.unit.tryClose(); }).join();
    EXPECT_FALSE(closedDuringStatement);
    ASSERT_TRUE(captured.unit.endStatement().ok());
    bool closedAfterwards = false;
    std::thread([&] { closedAfterwards = captured.unit.tryClose(); }).join();
    EXPECT_TRUE(closedAfterwards);
    EXPECT_EQ(captured.device.bytes(), "\r\n");  // closing wrote nothing
}

TEST(RecordWriter, StatementsOfTwoThreadsNeverInterleave) {
    CapturedUnit captured;
    constexpr int statementsPerThread = 300;
    auto writer = [&](char tag) {
        const std::string piece(1, tag);
        for (int i = 0; i < statementsPerThread; ++i) {
            writeStatement(captured.unit, {piece, "/", piece, "/", piece});
        }
    };
    std::thread first(writer, 'a'), second(writer, 'b');
    first.join();
    second.join();
    const auto& records = captured.device.records();
    ASSERT_EQ(records.size(), 2u * 3 * statementsPerThread);
    for (std::size_t i = 0; i < records.size(); i += 3) {
        EXPECT_EQ(records[i], records[i + 1]);
        EXPECT_EQ(records[i], records[i + 2]);
    }
}

}  // namespace
}  // namespace zolvex::report_output
