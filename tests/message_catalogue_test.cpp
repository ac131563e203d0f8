// The catalogue's entries and the processor-fault numbers.
#include "run_control/message_catalogue.h"

#include <gtest/gtest.h>

#include <set>

namespace zolvex::run_control {
namespace {

using platform::ProcessorFault;

// Each listed number must be found with the same severity and exactly the same text. find must
// return null for numbers outside the catalogue, including 0 and 65535.
TEST(MessageCatalogue, HoldsTheRunTimeMessages) {
    const CatalogueEntry expected[] = {
        {30, Severity::severe, "open failure, unit %d, file %s"},
        {38, Severity::severe, "error during write, unit %d, file %s"},
        {41, Severity::severe, "insufficient virtual memory"},
        {61, Severity::severe, "format/variable-type mismatch, unit %d, file %s"},
        {66, Severity::severe, "output statement overflows record, unit %d, file %s"},
        {105, Severity::severe,
         "there is no data-edit-descriptor to match a data-item in the I/O list, unit %d, "
         "file %s"},
        {157, Severity::severe, "Program Exception - access violation"},
        {170, Severity::severe, "Program Exception - stack overflow"},
        {200, Severity::error, "program aborting due to %s event"},
        {504, Severity::severe, "FormatMessage failed for sysmem message number %i"},
    };
    for (const CatalogueEntry& entry : expected) {
        const CatalogueEntry* found = MessageCatalogue::find(entry.number);
        ASSERT_NE(found, nullptr) << entry.number;
        EXPECT_EQ(found->severity, entry.severity) << entry.number;
        EXPECT_EQ(found->text, entry.text) << entry.number;
    }
    for (int absent : {0, 1, 37, 199, 505, 65535}) {
        EXPECT_EQ(MessageCatalogue::find(absent), nullptr) << absent;
    }
}

// Every processor fault kind must map to its own catalogue number between 157 and 172 inclusive.
// That entry must be severe and its text must begin with the 20 characters "Program Exception - ".
TEST(MessageCatalogue, EveryProcessorFaultHasItsOwnSevereMessage) {
    const ProcessorFault kinds[] = {
        ProcessorFault::accessViolation,
        ProcessorFault::misalignedAccess,
        ProcessorFault::illegalInstruction,
        ProcessorFault::privilegedInstruction,
        ProcessorFault::integerDivideByZero,
        ProcessorFault::integerOverflow,
        ProcessorFault::stackOverflow,
        ProcessorFault::floatingPoint,
        ProcessorFault::other,
    };
    std::set<int> numbers;
    for (ProcessorFault kind : kinds) {
        const int number = processorFaultMessage(kind);
        // insert reports false for a number already seen, so two kinds sharing a message fail
        // here.
        EXPECT_TRUE(numbers.insert(number).second) << number;
        const CatalogueEntry* entry = MessageCatalogue::find(number);
        ASSERT_NE(entry, nullptr) << number;
        EXPECT_GE(number, 157);
        EXPECT_LE(number, 172);
        EXPECT_EQ(entry->severity, Severity::severe);
        EXPECT_EQ(entry->text.substr(0, 20), "Program Exception - ");
    }
    // Fixes two mappings to the entries whose texts the first test checks.
    EXPECT_EQ(processorFaultMessage(ProcessorFault::accessViolation), 157);
    EXPECT_EQ(processorFaultMessage(ProcessorFault::stackOverflow), 170);
}

}  // namespace
}  // namespace zolvex::run_control
