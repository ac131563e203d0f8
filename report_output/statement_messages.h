// The catalogue numbers of the messages that output statements raise, by name. Every
// one of them ends the statement and, being severe, the run. The catalogue in the run
// control holds their severities and texts, and checks when it is compiled that it has
// an entry for each number listed in statementMessages.
#pragma once

// One list gives both the names and statementMessages, so no named number escapes the
// catalogue's check.
#define ZOLVEX_STATEMENT_MESSAGES(X) \
    X(openFailure, 30)               \
    X(errorDuringWrite, 38)          \
    X(insufficientVirtualMemory, 41) \
    X(formatMismatch, 61)            \
    X(statementOverflowsRecord, 66)  \
    X(noDataEntry, 105) /* an item left for a layout with no data entry */

// What a layer's list expands to: a named constant per message, and the list of the
// numbers (the run control's list expands the same way).
#define ZOLVEX_NAMED_MESSAGE_NUMBER(name, number) constexpr int name = number;
#define ZOLVEX_LISTED_MESSAGE_NUMBER(name, number) name,

namespace zolvex::report_output::message {

ZOLVEX_STATEMENT_MESSAGES(ZOLVEX_NAMED_MESSAGE_NUMBER)

// Every number above, for the catalogue's check.
inline constexpr int statementMessages[] = {
    ZOLVEX_STATEMENT_MESSAGES(ZOLVEX_LISTED_MESSAGE_NUMBER)};

}  // namespace zolvex::report_output::message
