// Processor faults on POSIX: SIGSEGV, SIGBUS, SIGILL and SIGFPE, caught on an alternate
// stack so that a stack overflow can still be reported.
#include <pthread.h>
#include <signal.h>
#include <ucontext.h>

#include <cstdint>
#include <initializer_list>

#include "platform/processor_faults.h"

namespace zolvex::platform {
namespace {

// Room for the whole report (its 16 KiB text, the stack walk, the write) on the
// alternate stack, with plenty to spare.
constexpr std::size_t alternateStackSize = 256 * 1024;
alignas(64) char alternateStack[alternateStackSize];

// A fault this close to the stack's lowest address (below it: the guard gap the kernel
// keeps) or to the stack pointer counts as a stack overflow.
constexpr std::uintptr_t stackOverflowReach = 1024 * 1024;
constexpr std::uintptr_t stackPointerReach = 64 * 1024;

ProcessorFaultHandler installedHandler = nullptr;
std::uintptr_t stackLowest = 0;  // of the thread that installed the handler; 0: unknown

std::uintptr_t lowestStackAddress() {
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
    void* address = nullptr;
    std::size_t size = 0;
    int result = pthread_attr_getstack(&attributes, &address, &size);
    pthread_attr_destroy(&attributes);
    return result == 0 ? reinterpret_cast<std::uintptr_t>(address) : 0;
}

std::uintptr_t faultingStackPointer(const void* context) {
    const auto* machine = &static_cast<const ucontext_t*>(context)->uc_mcontext;
#if defined(__x86_64__)
    return static_cast<std::uintptr_t>(machine->gregs[REG_RSP]);
#elif defined(__i386__)
    return static_cast<std::uintptr_t>(machine->gregs[REG_ESP]);
#elif defined(__aarch64__)
    return static_cast<std::uintptr_t>(machine->sp);
#else
    (void)machine;
    return 0;
#endif
}

bool within(std::uintptr_t address, std::uintptr_t centre, std::uintptr_t reach) {
    return centre != 0 && address + reach >= centre && address <= centre + reach;
}

bool isStackOverflow(const siginfo_t* info, const void* context) {
    auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    if (stackLowest != 0 && address < stackLowest + stackPointerReach &&
        address + stackOverflowReach >= stackLowest) {
        return true;
    }
    return within(address, faultingStackPointer(context), stackPointerReach);
}

ProcessorFault classify(int signalNumber, const siginfo_t* info, const void* context) {
    switch (signalNumber) {
        case SIGSEGV:
            return isStackOverflow(info, context) ? ProcessorFault::stackOverflow
                                                  : ProcessorFault::accessViolation;
        case SIGBUS:
            return info->si_code == BUS_ADRALN ? ProcessorFault::misalignedAccess
                                               : ProcessorFault::accessViolation;
        case SIGILL:
            return info->si_code == ILL_PRVOPC || info->si_code == ILL_PRVREG
                       ? ProcessorFault::privilegedInstruction
                       : ProcessorFault::illegalInstruction;
        case SIGFPE:
            switch (info->si_code) {
                case FPE_INTDIV:
                    return ProcessorFault::integerDivideByZero;
                case FPE_INTOVF:
                    return ProcessorFault::integerOverflow;
                case FPE_FLTDIV:
                case FPE_FLTOVF:
                case FPE_FLTUND:
                case FPE_FLTRES:
                case FPE_FLTINV:
                case FPE_FLTSUB:
                    return ProcessorFault::floatingPoint;
                default:
                    return ProcessorFault::other;
            }
        default:
            return ProcessorFault::other;
    }
}

void onProcessorFault(int signalNumber, siginfo_t* info, void* context) {
    installedHandler(classify(signalNumber, info, context), context);
    // The handler ends the process. Should it return, SA_RESETHAND has put the default
    // action back, and the faulting instruction runs again under it.
}

}  // namespace

void installProcessorFaultHandler(ProcessorFaultHandler handler) {
    installedHandler = handler;
    stackLowest = lowestStackAddress();

    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = alternateStackSize;
    sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = onProcessorFault;
    // SA_RESETHAND: a fault inside the report itself ends the process at once.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigfillset(&action.sa_mask);
    for (int signalNumber : {SIGSEGV, SIGBUS, SIGILL, SIGFPE}) {
        sigaction(signalNumber, &action, nullptr);
    }
}

}  // namespace zolvex::platform
