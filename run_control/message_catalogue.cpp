#include "run_control/message_catalogue.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace zolvex {

namespace {

constexpr Severity severe = Severity::severe;

// Sorted by number.
constexpr CatalogueEntry entries[] = {
    {30, severe, "open failure, unit %d, file %s"},
    {38, severe, "error during write, unit %d, file %s"},
    {41, severe, "insufficient virtual memory"},
    {61, severe, "format/variable-type mismatch, unit %d, file %s"},
    {66, severe, "output statement overflows record, unit %d, file %s"},
    {105, severe,
     "there is no data-edit-descriptor to match a data-item in the I/O list, unit %d, file %s"},
    // Processor faults, one entry per kind; see faultMessages for what raises each.
    {157, severe, "Program Exception - access violation"},
    {158, severe, "Program Exception - datatype misalignment"},
    {159, severe, "Program Exception - illegal instruction"},
    {160, severe, "Program Exception - privileged instruction"},
    {161, severe, "Program Exception - integer divide by zero"},
    {162, severe, "Program Exception - integer overflow"},
    {163, severe, "Program Exception - floating-point exception"},
    {164, severe, "Program Exception - floating-point divide by zero"},
    {165, severe, "Program Exception - floating-point overflow"},
    {166, severe, "Program Exception - floating-point underflow"},
    {167, severe, "Program Exception - floating-point inexact result"},
    {168, severe, "Program Exception - floating-point invalid operation"},
    {169, severe, "Program Exception - floating-point denormal operand"},
    {170, severe, "Program Exception - stack overflow"},
    {171, severe, "Program Exception - array bounds exceeded"},
    {172, severe, "Program Exception - unknown exception"},
    {200, Severity::error, "program aborting due to %s event"},
    {504, severe, "FormatMessage failed for sysmem message number %i"},
};

static_assert(std::is_sorted(std::begin(entries), std::end(entries),
                             [](const CatalogueEntry& a, const CatalogueEntry& b) {
                                 return a.number < b.number;
                             }));

using platform::ProcessorFault;

// The kinds the platform reports, and their messages. 164 to 169 and 171 name the
// finer floating-point and bounds faults of processors that report them apart; here
// every floating-point trap arrives as one kind (and all are masked during the run).
constexpr std::array<std::pair<ProcessorFault, int>, 9> faultMessages{{
    {ProcessorFault::accessViolation, 157},
    {ProcessorFault::misalignedAccess, 158},
    {ProcessorFault::illegalInstruction, 159},
    {ProcessorFault::privilegedInstruction, 160},
    {ProcessorFault::integerDivideByZero, 161},
    {ProcessorFault::integerOverflow, 162},
    {ProcessorFault::floatingPoint, 163},
    {ProcessorFault::stackOverflow, 170},
    {ProcessorFault::other, 172},
}};

constexpr int unknownFaultMessage = 172;

}  // namespace

const CatalogueEntry* MessageCatalogue::find(int number) {
    const auto* end = std::end(entries);
    const auto* found = std::lower_bound(
        std::begin(entries), end, number,
        [](const CatalogueEntry& entry, int wanted) { return entry.number < wanted; });
    return found != end && found->number == number ? found : nullptr;
}

int processorFaultMessage(ProcessorFault fault) {
    for (const auto& [kind, message] : faultMessages) {
        if (kind == fault) return message;
    }
    return unknownFaultMessage;
}

}  // namespace zolvex
