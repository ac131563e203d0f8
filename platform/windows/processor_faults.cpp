// Processor faults, through structured exception handling: an exception that nothing in
// the program handles reaches the process's unhandled-exception filter, on the faulting
// thread, with the faulting instruction's context.
#include <windows.h>

#include <atomic>

#include "platform/processor_faults.h"

namespace zolvex::platform {

namespace {

std::atomic<ProcessorFaultHandler> installedHandler{nullptr};

// The handler runs on a thread of its own, the counterpart of an alternate signal
// stack: after a stack overflow the faulting thread has only a few pages left, too few
// for the report and the stack walk. The faulting thread waits for it; the handler ends
// the process.
struct PendingFault {
    ProcessorFaultHandler handler;
    ProcessorFault fault;
    const void* faultContext;
};

constexpr SIZE_T reportThreadStack = 1024 * 1024;

DWORD WINAPI reportFault(void* pendingFault) {
    const PendingFault& pending = *static_cast<const PendingFault*>(pendingFault);
    pending.handler(pending.fault, pending.faultContext);
    return 0;
}

ProcessorFault faultOf(DWORD exceptionCode) {
    switch (exceptionCode) {
        case EXCEPTION_ACCESS_VIOLATION:
        case EXCEPTION_IN_PAGE_ERROR:
        case EXCEPTION_GUARD_PAGE:
        case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
            return ProcessorFault::accessViolation;
        case EXCEPTION_DATATYPE_MISALIGNMENT:
            return ProcessorFault::misalignedAccess;
        case EXCEPTION_ILLEGAL_INSTRUCTION:
            return ProcessorFault::illegalInstruction;
        case EXCEPTION_PRIV_INSTRUCTION:
            return ProcessorFault::privilegedInstruction;
        case EXCEPTION_INT_DIVIDE_BY_ZERO:
            return ProcessorFault::integerDivideByZero;
        case EXCEPTION_INT_OVERFLOW:
            return ProcessorFault::integerOverflow;
        case EXCEPTION_STACK_OVERFLOW:
            return ProcessorFault::stackOverflow;
        case EXCEPTION_FLT_DENORMAL_OPERAND:
        case EXCEPTION_FLT_DIVIDE_BY_ZERO:
        case EXCEPTION_FLT_INEXACT_RESULT:
        case EXCEPTION_FLT_INVALID_OPERATION:
        case EXCEPTION_FLT_OVERFLOW:
        case EXCEPTION_FLT_STACK_CHECK:
        case EXCEPTION_FLT_UNDERFLOW:
            return ProcessorFault::floatingPoint;
        default:
            return ProcessorFault::other;
    }
}

// Hands the fault to the handler on a thread of its own and waits there; the handler
// reports and ends the process.
void handOver(ProcessorFaultHandler handler, EXCEPTION_POINTERS* exception) {
    PendingFault pending{handler, faultOf(exception->ExceptionRecord->ExceptionCode),
                         exception->ContextRecord};
    HANDLE reporter = CreateThread(nullptr, reportThreadStack, reportFault, &pending,
                                   STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (reporter != nullptr) {
        WaitForSingleObject(reporter, INFINITE);
        CloseHandle(reporter);
    } else {
        // No thread to be had: report on what is left of this one.
        reportFault(&pending);
    }
}

// A thread's stack is only 4-byte aligned when the system calls in on 32-bit x86.
__attribute__((force_align_arg_pointer)) LONG WINAPI
onUnhandledException(EXCEPTION_POINTERS* exception) {
    ProcessorFaultHandler handler = installedHandler.load();
    if (handler != nullptr) handOver(handler, exception);
    return EXCEPTION_CONTINUE_SEARCH;
}

// A stack overflow is taken at its first sight, before the search for a handler: that
// search walks the frames on the little stack that is left and would overflow it again.
// Nothing in the program handles an overflow, so nothing is taken from anyone.
__attribute__((force_align_arg_pointer)) LONG WINAPI
onFirstSightOfException(EXCEPTION_POINTERS* exception) {
    ProcessorFaultHandler handler = installedHandler.load();
    if (handler != nullptr &&
        exception->ExceptionRecord->ExceptionCode == EXCEPTION_STACK_OVERFLOW) {
        handOver(handler, exception);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void installProcessorFaultHandler(ProcessorFaultHandler handler) {
    installedHandler.store(handler);
    AddVectoredExceptionHandler(1, onFirstSightOfException);
    SetUnhandledExceptionFilter(onUnhandledException);
}

}  // namespace zolvex::platform
