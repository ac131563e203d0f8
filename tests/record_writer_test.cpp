// Statements on a RecordWriter, delivered to an in-memory device.
#include "report_output/record_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/captured_records.h"
#include "tests/support/process_state.h"

namespace zolvex::report_output {
namespace {

using testing::anotherThreadBeginsAStatement;
using testing::CapturedUnit;

// One statement: texts appended, "/" standing for a record break between them.
void writeStatement(RecordWriter& unit, const std::vector<std::string>& pieces) {
    // Constructing the Statement begins it, and begun() reports how that went. The ASSERTs here
    // return only from this helper on failure, and the calling test keeps running.
    Statement statement(unit);
    ASSERT_TRUE(statement.begun().ok());
    for (const std::string& piece : pieces) {
        // "/" picks endRecord and any other piece picks append. Both return a Status, so one ok()
        // check covers either branch.
        ASSERT_TRUE((piece == "/" ? statement.endRecord() : statement.append(piece)).ok());
    }
    // endStatement delivers the record still open, which is why an empty piece list still yields
    // one empty record.
    ASSERT_TRUE(statement.endStatement().ok());
}

// One table row: a label printed on failure, the pieces as writeStatement takes them, and the
// records the device must then hold.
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
    // Each case gets a fresh CapturedUnit, so records and grown storage from an earlier case
    // cannot show up in a later one.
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
    // 20000 letters cycling a to z, so i = 27 gives 'b'. The record must grow while its first 300
    // bytes are already held, and the later "short" and "tiny" records must not pick up its tail.
    for (int i = 0; i < 20000; ++i) huge += static_cast<char>('a' + i % 26);
    writeStatement(captured.unit, {huge.substr(0, 300), huge.substr(300), "/", "short"});
    writeStatement(captured.unit, {"tiny"});
    EXPECT_EQ(captured.device.records(), (std::vector<std::string>{huge, "short", "tiny"}));
}

TEST(RecordWriter, ConnectsOnceAtTheFirstStatementAndWritesNothingUntilARecordEnds) {
    CapturedUnit captured;
    EXPECT_EQ(captured.device.connectCount(), 0);
    {
        // The inner block destroys this statement before the next writeStatement. A statement
        // still alive would make the next one wait for the unit.
        Statement statement(captured.unit);
        ASSERT_TRUE(statement.begun().ok());
        ASSERT_TRUE(statement.append("abc").ok());
        EXPECT_EQ(captured.device.connectCount(), 1);
        // The connection is already made, but no byte reaches the device before a record ends.
        EXPECT_EQ(captured.device.bytes(), "");
        ASSERT_TRUE(statement.endStatement().ok());
    }
    writeStatement(captured.unit, {"def"});
    EXPECT_EQ(captured.device.connectCount(), 1);
    EXPECT_EQ(captured.device.bytes(), "abc\r\ndef\r\n");
}

TEST(RecordWriter, RecordLengthCountsTheCurrentRecordOnly) {
    CapturedUnit captured;
    Statement statement(captured.unit);
    ASSERT_TRUE(statement.begun().ok());
    EXPECT_EQ(statement.recordLength(), 0u);
    ASSERT_TRUE(statement.append("12345").ok());
    // An explicit length of zero appends nothing, so the count stays at 5.
    ASSERT_TRUE(statement.append("", 0).ok());
    EXPECT_EQ(statement.recordLength(), 5u);
    ASSERT_TRUE(statement.endRecord().ok());
    EXPECT_EQ(statement.recordLength(), 0u);
    ASSERT_TRUE(statement.endStatement().ok());
}

TEST(RecordWriter, FailedConnectionFailsTheStatementWithoutHoldingTheUnit) {
    CapturedUnit captured;
    // The connection is made to fail with message 30 and OS code 2, and begun() must pass both
    // through unchanged.
    captured.device.failConnect(Status::failure(30, 2));
    const Statement statement(captured.unit);
    const Status status = statement.begun();
    EXPECT_EQ(status.messageNumber, 30);
    EXPECT_EQ(status.osErrorCode, 2);
    // Another thread beginning a statement shows the failed beginning left the unit free.
    EXPECT_TRUE(anotherThreadBeginsAStatement(captured.unit));
    EXPECT_EQ(captured.device.bytes(), "");
}

TEST(RecordWriter, FailedWriteKeepsEarlierRecordsAndReleasesTheUnit) {
    CapturedUnit captured;
    // The failing write is the one for "lost", the second record. The first record, "kept", still
    // arrives.
    captured.device.failWriteOf(1, Status::failure(38, 28));
    Statement statement(captured.unit);
    ASSERT_TRUE(statement.begun().ok());
    ASSERT_TRUE(statement.append("kept").ok());
    ASSERT_TRUE(statement.endRecord().ok());
    ASSERT_TRUE(statement.append("lost").ok());
    // The failure surfaces at endStatement, because that is where "lost" is delivered.
    const Status status = statement.endStatement();
    EXPECT_EQ(status.messageNumber, 38);
    EXPECT_EQ(status.osErrorCode, 28);
    EXPECT_EQ(captured.device.bytes(), "kept\r\n");
    EXPECT_TRUE(anotherThreadBeginsAStatement(captured.unit));
}

TEST(RecordWriter, StatementLeftWithoutItsEndDropsItsRecordAndFreesTheUnit) {
    CapturedUnit captured;
    {
        Statement statement(captured.unit);
        ASSERT_TRUE(statement.begun().ok());
        ASSERT_TRUE(statement.append("half a record").ok());
    }
    EXPECT_TRUE(anotherThreadBeginsAStatement(captured.unit));
    writeStatement(captured.unit, {"next"});
    EXPECT_EQ(captured.device.records(), std::vector<std::string>{"next"});
}

TEST(RecordWriter, RecordThatCannotGrowFailsWithOverflowAndKeepsWhatItHad) {
    CapturedUnit captured;
    Statement statement(captured.unit);
    ASSERT_TRUE(statement.begun().ok());
    ASSERT_TRUE(statement.append("abc").ok());
    const char byte = 'x';
    // A length no storage can hold: the growth fails before any byte is read.
    EXPECT_EQ(statement.append(&byte, SIZE_MAX - 1).messageNumber, 66);
    // The failed growth leaves the record as it was, three bytes long.
    EXPECT_EQ(statement.recordLength(), 3u);
}

// A statement begun on another thread during this one's waits in its beginning until
// this one ends, and then runs: the records of the first come whole before its own.
TEST(RecordWriter, StatementHoldsTheUnitFromItsBeginningToItsEnd) {
    CapturedUnit captured;
    // Held through a unique_ptr, so the first statement can be destroyed at a chosen moment while
    // the second thread is still running.
    auto first = std::make_unique<Statement>(captured.unit);
    ASSERT_TRUE(first->begun().ok());
    ASSERT_TRUE(first->append("first").ok());
    // The thread id is published so processState can look up that thread's state.
    std::atomic<pid_t> secondThread{0};
    std::atomic<bool> secondEnded{false};
    std::thread second([&] {
        secondThread = gettid();
        writeStatement(captured.unit, {"second"});
        secondEnded = true;
    });
    // Once the second thread sleeps, it sleeps waiting for the unit.
    EXPECT_TRUE(testing::waitUntil(
        [&] { return secondThread != 0 && testing::processState(getpid(), secondThread) == 'S'; }));
    // Nothing is written yet: "first" is still open, and the second thread is blocked.
    EXPECT_EQ(captured.device.bytes(), "");
    EXPECT_TRUE(first->endStatement().ok());
    // Destroyed right after its end, so nothing of the first statement outlives it.
    first.reset();
    if (!testing::waitUntil([&] { return secondEnded.load(); })) {
        // The thread still waits for the unit, which goes away with this test.
        std::fprintf(stderr, "the second statement never began\n");
        // _Exit skips destructors. Returning instead would destroy the joinable std::thread, which
        // terminates the process, and would free the unit the thread still waits on.
        std::_Exit(1);
    }
    second.join();
    EXPECT_EQ(captured.device.records(), (std::vector<std::string>{"first", "second"}));
}

TEST(RecordWriter, StatementsOfTwoThreadsNeverInterleave) {
    CapturedUnit captured;
    // Each statement writes three one-letter records, all tagged by its thread.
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
    // 2 threads × 3 records × 300 statements = 1800 records.
    ASSERT_EQ(records.size(), 2u * 3 * statementsPerThread);
    // Every statement writes exactly three records, so whole statements occupy aligned groups of
    // three. Any interleaving would put a different tag inside some group.
    for (std::size_t i = 0; i < records.size(); i += 3) {
        EXPECT_EQ(records[i], records[i + 1]);
        EXPECT_EQ(records[i], records[i + 2]);
    }
}

}  // namespace
}  // namespace zolvex::report_output
