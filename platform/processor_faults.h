// Processor faults while the program's routine runs.
#pragma once

namespace zolvex::platform {

enum class ProcessorFault {
    accessViolation,
    misalignedAccess,
    illegalInstruction,
    privilegedInstruction,
    integerDivideByZero,
    integerOverflow,
    stackOverflow,
    floatingPoint,
    other,
};

// Called on an alternate stack, from the fault itself; faultContext goes to walkStack.
// On POSIX that is a signal handler, which calls only what is safe in one. A fault inside
// its stack walk (the faulting thread's stack may be broken) ends that walk, broken off,
// and the handler goes on; a fault anywhere else inside it ends the process by the
// fault's signal, with the terminal's mode given back.
using ProcessorFaultHandler = void (*)(ProcessorFault fault, const void* faultContext);

// Should the alternate stack or the handler not be had, says so on standard error: a
// stack overflow, or every fault, then ends the process unreported.
void installProcessorFaultHandler(ProcessorFaultHandler handler);

}  // namespace zolvex::platform
