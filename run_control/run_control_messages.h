// The catalogue numbers of the messages that the run control raises, by name: processor
// faults, console events, and the stand-in for a platform error without a description.
// The catalogue checks when it is compiled that it has an entry for each number listed
// in runControlMessages.
#pragma once

#include "report_output/statement_messages.h"  // the expansion of the list

// One list gives both the names and runControlMessages, so no named number escapes the
// catalogue's check.
#define ZOLVEX_RUN_CONTROL_MESSAGES(X)                                             \
    /* Processor faults, one message per kind. */                                  \
    X(accessViolation, 157)                                                        \
    X(datatypeMisalignment, 158)                                                   \
    X(illegalInstruction, 159)                                                     \
    X(privilegedInstruction, 160)                                                  \
    X(integerDivideByZero, 161)                                                    \
    X(integerOverflow, 162)                                                        \
    X(floatingPointException, 163)                                                 \
    X(floatingPointDivideByZero, 164)                                              \
    X(floatingPointOverflow, 165)                                                  \
    X(floatingPointUnderflow, 166)                                                 \
    X(floatingPointInexact, 167)                                                   \
    X(floatingPointInvalid, 168)                                                   \
    X(floatingPointDenormal, 169)                                                  \
    X(stackOverflow, 170)                                                          \
    X(arrayBoundsExceeded, 171)                                                    \
    X(unknownException, 172)                                                       \
    X(consoleEvent, 200)        /* the interrupt key, break key, console closed */ \
    X(formatMessageFailed, 504) /* the platform had no description for an error code */

namespace zolvex::run_control::message {

ZOLVEX_RUN_CONTROL_MESSAGES(ZOLVEX_NAMED_MESSAGE_NUMBER)

// Every number above, for the catalogue's check.
inline constexpr int runControlMessages[] = {
    ZOLVEX_RUN_CONTROL_MESSAGES(ZOLVEX_LISTED_MESSAGE_NUMBER)};

}  // namespace zolvex::run_control::message
