// The catalogue numbers of the messages that output statements raise, by name. Every
// one of them ends the statement and, being severe, the run. The catalogue in the run
// control holds their severities and texts, and checks when it is compiled that it has
// an entry for each number listed in statementMessages.
#pragma once

namespace zolvex::report_output::message {

constexpr int openFailure = 30;
constexpr int errorDuringWrite = 38;
constexpr int insufficientVirtualMemory = 41;
constexpr int formatMismatch = 61;
constexpr int statementOverflowsRecord = 66;
constexpr int noDataEntry = 105;  // an item left for a layout with no data entry

// Every number above, for the catalogue's check.
inline constexpr int statementMessages[] = {
    openFailure,    errorDuringWrite,         insufficientVirtualMemory,
    formatMismatch, statementOverflowsRecord, noDataEntry,
};

}  // namespace zolvex::report_output::message
