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
using ProcessorFaultHandler = void (*)(ProcessorFault fault, const void* faultContext);

void installProcessorFaultHandler(ProcessorFaultHandler handler);

}  // namespace zolvex::platform
