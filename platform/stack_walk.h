// Stack walking and module names, for the traceback.
#pragma once

#include <cstdint>

namespace zolvex::platform {

struct StackFrame {
    std::uintptr_t programCounter;
    std::uintptr_t returnAddress;  // 0 on the outermost frame
};

struct StackWalk {
    int frameCount = 0;
    bool complete = false;  // false: the walk could not start or broke off early
};

// Walks the calling thread's stack, innermost first. With faultContext (the context a
// processor-fault handler received), the walk starts at the faulting instruction;
// otherwise at the caller of walkStack. A stack that cannot be read further, or a walk
// that faults while a fault is being reported, gives the frames found before, incomplete.
StackWalk walkStack(const void* faultContext, StackFrame* frames, int capacity);

struct ModuleLocation {
    char fileName[256];                   // file name and extension, no directory; "" if none
    std::uintptr_t displayedAddress = 0;  // what the traceback prints for the frame
};

// The module that holds an address. On a 64-bit platform displayedAddress is the
// offset from the module's load address (what addr2line takes); on a 32-bit one it is
// the address itself.
bool locateModule(std::uintptr_t address, ModuleLocation& location);

}  // namespace zolvex::platform
