// Processor faults on POSIX: SIGSEGV, SIGBUS, SIGILL and SIGFPE, caught on an alternate
// stack so that a stack overflow can still be reported.
//
// The report is made in the signal handler itself, on the faulting thread: only that
// thread can walk its own stack from the faulting instruction. What it calls is safe
// there: fixed buffers, atomics, write, and locks it never waits for without bound. The
// one exception is the unwinder's walk, which POSIX does not list; its first use, the
// only one that may load or allocate, is made at installation, and module lookups read
// a copy of the map of modules made then. The stack that faulted may be broken, so the
// walk may fault in turn: that fault comes back to this handler, which returns into the
// walk, and the traceback ends there, broken off. A fault anywhere else inside the report
// ends the process by its signal, with the terminal's mode given back.
#include "platform/processor_faults.h"

#include <errno.h>
#include <signal.h>

#include <cstdint>

#include "platform/posix/beyond_posix.h"
#include "platform/posix/fatal_signals.h"
#include "platform/posix/fault_safe_walk.h"
#include "platform/standard_error.h"

namespace zolvex::platform {
namespace {

// Space for the whole report (its 16 KiB text, the stack walk, the write) on the
// alternate stack, with plenty to spare.
constexpr std::size_t alternateStackSize = 256 * 1024;
alignas(64) char alternateStack[alternateStackSize];

// A fault this close to the stack's lowest address (below it: the guard gap the kernel
// keeps) or to the stack pointer counts as a stack overflow.
constexpr std::uintptr_t stackOverflowReach = 1024 * 1024;
constexpr std::uintptr_t stackPointerReach = 64 * 1024;

constexpr int faultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};

ProcessorFaultHandler installedHandler = nullptr;
thread_local bool reportingFault = false;
std::uintptr_t stackLowest = 0;  // of the thread that installed the handler; 0: unknown

bool within(std::uintptr_t address, std::uintptr_t centre, std::uintptr_t reach) {
    return centre != 0 && address + reach >= centre && address <= centre + reach;
}

bool isStackOverflow(const siginfo_t* info, const void* context) {
    auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    if (stackLowest != 0 && address < stackLowest + stackPointerReach &&
        address + stackOverflowReach >= stackLowest) {
        return true;
    }
    return within(address, posix::faultingStackPointer(context), stackPointerReach);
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
    // A misaligned access that alignment checks caught would be caught again here.
    posix::stopAlignmentChecks();
    // Sent by kill, raise or sigqueue (a code of 0 or below), not raised by an
    // instruction: the signal ends the process as any other would.
    const bool raisedByAnInstruction = info->si_code > 0;
    // A fault inside this thread's own report: one in its stack walk ends the walk, and
    // the report goes on from there; any other gives the report up.
    if (raisedByAnInstruction && reportingFault) posix::leaveFaultedWalk();
    if (!raisedByAnInstruction || reportingFault) posix::endBySignal(signalNumber);
    reportingFault = true;
    posix::FaultHandlerWalks walksSafeHere;
    installedHandler(classify(signalNumber, info, context), context);
    posix::endBySignal(signalNumber);  // the handler ends the process; should it return
}

}  // namespace

void installProcessorFaultHandler(ProcessorFaultHandler handler) {
    installedHandler = handler;
    stackLowest = posix::lowestStackAddress();
    posix::prepareWalksInFaultHandler();

    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = alternateStackSize;
    if (sigaltstack(&stack, nullptr) != 0) {
        warnOnStandardError("a stack overflow cannot be reported, no alternate signal stack",
                            errno);
    }

    struct sigaction action {};
    action.sa_sigaction = onProcessorFault;
    // SA_NODEFER, and no fault signal in the mask: a fault inside the report (a SIGSEGV
    // in the walk of a SIGSEGV's report among them) comes back here at once, instead of
    // the kernel ending the process by it, the report unfinished and the terminal's mode
    // not given back.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigfillset(&action.sa_mask);
    for (int signalNumber : faultSignals) sigdelset(&action.sa_mask, signalNumber);
    for (int signalNumber : faultSignals) {
        if (sigaction(signalNumber, &action, nullptr) != 0) {
            warnOnStandardError("processor faults cannot be reported", errno);
            return;
        }
    }
}

}  // namespace zolvex::platform
