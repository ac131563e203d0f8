// The registers in the context of a processor fault, as Linux lays out its machine
// context for each processor, and the processor's state that its handler runs in.
#include <ucontext.h>

#include "platform/posix/beyond_posix.h"

namespace zolvex::platform::posix {
namespace {

const mcontext_t& machineOf(const void* faultContext) {
    return static_cast<const ucontext_t*>(faultContext)->uc_mcontext;
}

}  // namespace

std::uintptr_t faultingInstruction(const void* faultContext) {
    const mcontext_t& machine = machineOf(faultContext);
#if defined(__x86_64__)
    return static_cast<std::uintptr_t>(machine.gregs[REG_RIP]);
#elif defined(__i386__)
    return static_cast<std::uintptr_t>(machine.gregs[REG_EIP]);
#elif defined(__aarch64__)
    return static_cast<std::uintptr_t>(machine.pc);
#else
    (void)machine;
    return 0;
#endif
}

std::uintptr_t faultingStackPointer(const void* faultContext) {
    const mcontext_t& machine = machineOf(faultContext);
#if defined(__x86_64__)
    return static_cast<std::uintptr_t>(machine.gregs[REG_RSP]);
#elif defined(__i386__)
    return static_cast<std::uintptr_t>(machine.gregs[REG_ESP]);
#elif defined(__aarch64__)
    return static_cast<std::uintptr_t>(machine.sp);
#else
    (void)machine;
    return 0;
#endif
}

void stopAlignmentChecks() {
#if defined(__x86_64__)
    asm volatile("pushfq\n\tandq $~0x40000, (%%rsp)\n\tpopfq" : : : "memory", "cc");
#elif defined(__i386__)
    asm volatile("pushfl\n\tandl $~0x40000, (%%esp)\n\tpopfl" : : : "memory", "cc");
#endif
}

}  // namespace zolvex::platform::posix
