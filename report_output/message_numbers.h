// The catalogue numbers of the run-time's messages, by name. The output statements
// raise the first ones and the run control the rest; the catalogue beside the error
// report holds their severities and texts, one entry for each name here. They live in
// the lowest layer that raises any of them, so every layer above can name them too.
#pragma once

namespace zolvex::report_output::message {

// Output statements: a failure ends the statement and the run.
constexpr int openFailure = 30;
constexpr int errorDuringWrite = 38;
constexpr int insufficientVirtualMemory = 41;
constexpr int formatMismatch = 61;
constexpr int statementOverflowsRecord = 66;
constexpr int noDataEntry = 105;  // an item left for a layout with no data entry

// Processor faults, one message per kind.
constexpr int accessViolation = 157;
constexpr int datatypeMisalignment = 158;
constexpr int illegalInstruction = 159;
constexpr int privilegedInstruction = 160;
constexpr int integerDivideByZero = 161;
constexpr int integerOverflow = 162;
constexpr int floatingPointException = 163;
constexpr int floatingPointDivideByZero = 164;
constexpr int floatingPointOverflow = 165;
constexpr int floatingPointUnderflow = 166;
constexpr int floatingPointInexact = 167;
constexpr int floatingPointInvalid = 168;
constexpr int floatingPointDenormal = 169;
constexpr int stackOverflow = 170;
constexpr int arrayBoundsExceeded = 171;
constexpr int unknownException = 172;

// The console events: interrupt key, break key, console closed.
constexpr int consoleEvent = 200;

// The platform had no description for an error code.
constexpr int formatMessageFailed = 504;

}  // namespace zolvex::report_output::message
