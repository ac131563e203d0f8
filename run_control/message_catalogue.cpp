/*
 * A compile-time table of messages, sorted by number and searched by binary search. Static
 * assertions tie it both ways to the number lists of the statement layer and of the run control: a
 * listed number without an entry, an entry with no listed number, or a row out of order fails the
 * build. processorFaultMessage maps a platform fault kind to its message through a short linear
 * table. All the data is constexpr, so nothing here changes during the run.
 */
#include "run_control/message_catalogue.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

#include "report_output/statement_messages.h"
#include "run_control/run_control_messages.h"

namespace zolvex::run_control {

namespace {

namespace statement = report_output::message;

constexpr Severity severe = Severity::severe;

// Sorted by number.
constexpr CatalogueEntry entries[] = {
    {statement::openFailure, severe, "open failure, unit %d, file %s"},
    {statement::errorDuringWrite, severe, "error during write, unit %d, file %s"},
    {statement::insufficientVirtualMemory, severe, "insufficient virtual memory"},
    {statement::formatMismatch, severe, "format/variable-type mismatch, unit %d, file %s"},
    {statement::statementOverflowsRecord, severe,
     "output statement overflows record, unit %d, file %s"},
    {statement::noDataEntry, severe,
     "there is no data-edit-descriptor to match a data-item in the I/O list, unit %d, file %s"},
    // Processor faults, one entry per kind; see faultMessages for what raises each.
    {message::accessViolation, severe, "Program Exception - access violation"},
    {message::datatypeMisalignment, severe, "Program Exception - datatype misalignment"},
    {message::illegalInstruction, severe, "Program Exception - illegal instruction"},
    {message::privilegedInstruction, severe, "Program Exception - privileged instruction"},
    {message::integerDivideByZero, severe, "Program Exception - integer divide by zero"},
    {message::integerOverflow, severe, "Program Exception - integer overflow"},
    {message::floatingPointException, severe, "Program Exception - floating-point exception"},
    {message::floatingPointDivideByZero, severe,
     "Program Exception - floating-point divide by zero"},
    {message::floatingPointOverflow, severe, "Program Exception - floating-point overflow"},
    {message::floatingPointUnderflow, severe, "Program Exception - floating-point underflow"},
    {message::floatingPointInexact, severe, "Program Exception - floating-point inexact result"},
    {message::floatingPointInvalid, severe, "Program Exception - floating-point invalid operation"},
    {message::floatingPointDenormal, severe, "Program Exception - floating-point denormal operand"},
    {message::stackOverflow, severe, "Program Exception - stack overflow"},
    {message::arrayBoundsExceeded, severe, "Program Exception - array bounds exceeded"},
    {message::unknownException, severe, "Program Exception - unknown exception"},
    {message::consoleEvent, Severity::error, "program aborting due to %s event"},
    {message::formatMessageFailed, severe, "FormatMessage failed for sysmem message number %i"},
};

// entryFor's lower_bound needs ascending numbers, or lookups would miss entries. Equal neighbours
// pass this check; a duplicate number would be found as its first row only.
static_assert(std::is_sorted(std::begin(entries), std::end(entries),
                             [](const CatalogueEntry& a, const CatalogueEntry& b) {
                                 return a.number < b.number;
                             }));

// lower_bound stops at the first entry whose number is not below the wanted one. Wanted 200 lands
// on consoleEvent and matches. Wanted 201 lands on formatMessageFailed (504), which does not
// match, so the result is nullptr. A number above every entry reaches end, which also gives
// nullptr. Being constexpr lets the static assertions below call it.
constexpr const CatalogueEntry* entryFor(int number) {
    const auto* end = std::end(entries);
    const auto* found = std::lower_bound(
        std::begin(entries), end, number,
        [](const CatalogueEntry& entry, int wanted) { return entry.number < wanted; });
    return found != end && found->number == number ? found : nullptr;
}

// A linear search of both published lists; a number found in either one counts as named.
constexpr bool listed(int number) {
    return std::ranges::find(statement::statementMessages, number) !=
               std::end(statement::statementMessages) ||
           std::ranges::find(message::runControlMessages, number) !=
               std::end(message::runControlMessages);
}

// Every number that a layer names has its entry, and every entry a name.
static_assert(std::ranges::all_of(statement::statementMessages,
                                  [](int number) { return entryFor(number) != nullptr; }));
static_assert(std::ranges::all_of(message::runControlMessages,
                                  [](int number) { return entryFor(number) != nullptr; }));
// This catches the reverse case: a row added to the table whose number neither list names.
static_assert(std::ranges::all_of(entries, [](const CatalogueEntry& entry) {
    return listed(entry.number);
}));

using platform::ProcessorFault;

// The kinds the platform reports, and their messages. 164 to 169 and 171 name the
// finer floating-point and bounds faults of processors that report them apart; here
// every floating-point trap arrives as one kind (and all are masked during the run).
constexpr std::array<std::pair<ProcessorFault, int>, 9> faultMessages{{
    {ProcessorFault::accessViolation, message::accessViolation},
    {ProcessorFault::misalignedAccess, message::datatypeMisalignment},
    {ProcessorFault::illegalInstruction, message::illegalInstruction},
    {ProcessorFault::privilegedInstruction, message::privilegedInstruction},
    {ProcessorFault::integerDivideByZero, message::integerDivideByZero},
    {ProcessorFault::integerOverflow, message::integerOverflow},
    {ProcessorFault::floatingPoint, message::floatingPointException},
    {ProcessorFault::stackOverflow, message::stackOverflow},
    {ProcessorFault::other, message::unknownException},
}};

}  // namespace

// The same binary search, done at run time; callers must handle nullptr for an unknown number.
const CatalogueEntry* MessageCatalogue::find(int number) {
    return entryFor(number);
}

// A linear scan of nine pairs where the first match wins. A kind missing from the table gets the
// same message as ProcessorFault::other.
int processorFaultMessage(ProcessorFault fault) {
    for (const auto& [kind, number] : faultMessages) {
        if (kind == fault) return number;
    }
    return message::unknownException;
}

}  // namespace zolvex::run_control
