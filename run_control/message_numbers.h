// The catalogue numbers of the messages that the run control raises, by name: processor
// faults, console events, and the stand-in for a platform error without a description.
// The catalogue checks when it is compiled that it has an entry for each number listed
// in runControlMessages.
#pragma once

namespace zolvex::run_control::message {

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

// Every number above, for the catalogue's check.
inline constexpr int runControlMessages[] = {
    accessViolation,        datatypeMisalignment,
    illegalInstruction,     privilegedInstruction,
    integerDivideByZero,    integerOverflow,
    floatingPointException, floatingPointDivideByZero,
    floatingPointOverflow,  floatingPointUnderflow,
    floatingPointInexact,   floatingPointInvalid,
    floatingPointDenormal,  stackOverflow,
    arrayBoundsExceeded,    unknownException,
    consoleEvent,           formatMessageFailed,
};

}  // namespace zolvex::run_control::message
