// What Linux, with glibc, offers beyond POSIX: the functions of beyond_posix.h, but for
// the reader of the thread's stack (linux_thread_stack.cpp).
#include <errno.h>
#include <link.h>
#include <string.h>
#include <ucontext.h>
#include <unistd.h>

#include "platform/posix/beyond_posix.h"

namespace zolvex::platform::posix {

// The descriptions of errno values. glibc 2.32 and later hands out its own table
// (strerrordesc_np), which reads no locale and allocates nothing; an older or another C
// library has only strerror_r, which may do both.
const char* systemErrorDescription(int errorCode) {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 32))
    return strerrordesc_np(errorCode);
#else
    static thread_local char description[256];
    if (strerror_r(errorCode, description, sizeof description) != 0) return nullptr;
    return description;
#endif
}

// The program's own file: the link /proc/self/exe, or, without /proc, the name it was
// started by as glibc keeps it.
void programFilePath(char* path, std::size_t size) {
    const ssize_t length = readlink("/proc/self/exe", path, size - 1);
    if (length > 0) {
        path[length] = '\0';
        return;
    }
    const std::size_t nameLength = strnlen(program_invocation_short_name, size - 1);
    memcpy(path, program_invocation_short_name, nameLength);
    path[nameLength] = '\0';
}

// The CPU time as the CPU-time limit sees it: RLIMIT_CPU and the profiling timer count
// the same user and system time, sampled at the scheduler's ticks, and the timer's
// SIGPROF is the kernel's own.
bool fromTheProfilingTimer(const siginfo_t& info) {
    return info.si_code == SI_KERNEL;
}

// The registers in the context of a processor fault, as Linux lays out its machine
// context for each processor, and the processor's state that its handler runs in.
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

// The loaded modules: the program headers of each, which the C library lists
// (dl_iterate_phdr) for a statically linked program as well as a dynamically linked one.
namespace {

LoadedModule describe(const dl_phdr_info& module) {
    LoadedModule described;
    described.path = module.dlpi_name != nullptr ? module.dlpi_name : "";
    described.loadBias = module.dlpi_addr;
    described.first = UINTPTR_MAX;
    for (int i = 0; i < module.dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = module.dlpi_phdr[i];
        if (segment.p_type != PT_LOAD) continue;
        const std::uintptr_t start = module.dlpi_addr + segment.p_vaddr;
        if (start < described.first) described.first = start;
        if (start + segment.p_memsz > described.end) described.end = start + segment.p_memsz;
    }
    if (described.first > described.end) described.first = described.end;
    return described;
}

bool holds(const dl_phdr_info& module, std::uintptr_t address) {
    for (int i = 0; i < module.dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = module.dlpi_phdr[i];
        const std::uintptr_t start = module.dlpi_addr + segment.p_vaddr;
        if (segment.p_type == PT_LOAD && address - start < segment.p_memsz) return true;
    }
    return false;
}

struct Search {
    std::uintptr_t address;
    LoadedModule& found;
};

// Stops the list at the module one of whose loaded segments holds the address.
int stopAtContainingModule(dl_phdr_info* module, std::size_t, void* argument) {
    auto& search = *static_cast<Search*>(argument);
    if (!holds(*module, search.address)) return 0;
    search.found = describe(*module);
    return 1;
}

struct Visit {
    bool (*visit)(const LoadedModule& module, void* context);
    void* context;
};

int visitModule(dl_phdr_info* module, std::size_t, void* argument) {
    const auto& visit = *static_cast<const Visit*>(argument);
    return visit.visit(describe(*module), visit.context) ? 0 : 1;
}

}  // namespace

bool findLoadedModule(std::uintptr_t address, LoadedModule& module) {
    Search search{address, module};
    return dl_iterate_phdr(stopAtContainingModule, &search) != 0;
}

void visitLoadedModules(bool (*visit)(const LoadedModule& module, void* context), void* context) {
    Visit visitor{visit, context};
    dl_iterate_phdr(visitModule, &visitor);
}

// What the terminals hold and answer beyond POSIX's.
bool sameSystemTerminalSettings(const termios& a, const termios& b) {
    return a.c_line == b.c_line;
}

// After a hang-up the kernel gives the terminal's descriptors operations that fail with
// EIO, so the terminal never comes back to them.
bool terminalHasHungUp(int errorCode) {
    return errorCode == EIO;
}

}  // namespace zolvex::platform::posix
