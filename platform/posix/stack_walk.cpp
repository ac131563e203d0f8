// Stack walking and module names on POSIX, for the traceback: the unwinder's own walk
// (the program is built with unwind tables), and the modules the system says are loaded.
#include <setjmp.h>
#include <signal.h>
#include <string.h>
#include <unwind.h>

#include <cstdint>

#include "platform/posix/beyond_posix.h"
#include "platform/posix/fault_safe_walk.h"
#include "platform/stack_walk.h"

namespace zolvex::platform {

namespace {

struct WalkState {
    StackFrame* frames;
    int capacity;
    int count = 0;
    int framesToSkip = 0;        // the walker's own frames, when there is no fault context
    std::uintptr_t startAt = 0;  // nonzero: skip every frame above this instruction
    bool started = false;
    bool stoppedAtCapacity = false;
    bool reachedZeroPc = false;  // the outermost frame returns to 0: a normal end
};

_Unwind_Reason_Code visitFrame(_Unwind_Context* context, void* argument) {
    auto& walk = *static_cast<WalkState*>(argument);
    int beforeInstruction = 0;
    const auto pc = static_cast<std::uintptr_t>(_Unwind_GetIPInfo(context, &beforeInstruction));
    if (pc == 0) {
        walk.reachedZeroPc = true;
        return _URC_NORMAL_STOP;
    }
    if (!walk.started) {
        // A fault: the frames of the handler and the signal trampoline come first; the
        // walk starts at the interrupted frame, the one resuming at the faulting PC.
        if (walk.startAt != 0 ? pc != walk.startAt : walk.framesToSkip-- > 0) {
            return _URC_NO_REASON;
        }
        walk.started = true;
    }
    if (walk.count == walk.capacity) {
        walk.stoppedAtCapacity = true;
        return _URC_NORMAL_STOP;
    }
    walk.frames[walk.count++] = StackFrame{pc, 0};
    return _URC_NO_REASON;
}

// Set only while a thread that reports a processor fault walks its stack: where a fault
// inside that walk goes back to.
thread_local bool walksInFaultHandler = false;
thread_local sigjmp_buf* faultedWalkExit = nullptr;

// The unwinder's walk, from the frame that calls this one, and how it ended. A walk that
// faulted and was left (leaveFaultedWalk) ends as one the unwinder gave up, with the
// frames it visited before in walk.
//
// Leaving the unwinder by siglongjmp from a nested fault's handler abandons whatever it
// held at that moment. Its reads of the stack (the saved registers, the return address,
// the code at a program counter without unwind data), where a broken stack or program
// counter faults, happen outside any lock; its lookups of unwind data take the loader's
// lock but read only the loaded modules. Should it still hold that lock, no module lookup
// after the walk takes it (they read the copy made at installation), nothing walks again
// on this thread, and the report then ends the process.
__attribute__((noinline)) _Unwind_Reason_Code unwind(WalkState& walk) {
    sigjmp_buf walkExit;
    if (walksInFaultHandler) {
        // The signal mask goes back with the jump: the fault handler's own.
        if (sigsetjmp(walkExit, 1) != 0) {
            faultedWalkExit = nullptr;
            return _URC_FATAL_PHASE1_ERROR;
        }
        faultedWalkExit = &walkExit;
    }
    const _Unwind_Reason_Code end = _Unwind_Backtrace(visitFrame, &walk);
    faultedWalkExit = nullptr;
    return end;
}

// Each frame returns into the next one out; the outermost returns nowhere.
void linkReturnAddresses(StackFrame* frames, int count) {
    for (int i = 0; i + 1 < count; ++i) frames[i].returnAddress = frames[i + 1].programCounter;
}

const char* afterLastSlash(const char* path) {
    const char* slash = strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

void copyName(const char* name, char* copy, std::size_t size) {
    const std::size_t length = strnlen(name, size - 1);
    memcpy(copy, name, length);
    copy[length] = '\0';
}

// The program's own entry in the list of modules has no name: its frames get the
// program's file name.
void nameModule(const char* path, ModuleLocation& location) {
    char programPath[4096];
    if (path[0] == '\0') {
        posix::programFilePath(programPath, sizeof programPath);
        path = programPath;
    }
    copyName(afterLastSlash(path), location.fileName, sizeof location.fileName);
}

void displayAddress(std::uintptr_t address, std::uintptr_t loadBias, ModuleLocation& location) {
    if constexpr (sizeof(std::uintptr_t) > 4) {
        // 64-bit addresses do not fit the traceback's eight digits; the offset from the
        // module's load bias does, and it is what addr2line -e MODULE takes (for a
        // program linked at a fixed address the bias is 0 and the offset the address).
        location.displayedAddress = address - loadBias;
    }
}

// The list of modules as it was when the fault handler was installed (the program
// loads none after that): walking the list itself takes the loader's lock.
struct ModuleCopy {
    std::uintptr_t first = 0, end = 0;  // the span of its loaded segments
    std::uintptr_t loadBias = 0;
    ModuleLocation location;
};

constexpr int moduleCopyCapacity = 64;
ModuleCopy moduleCopies[moduleCopyCapacity];
int moduleCopyCount = 0;

bool copyModule(const posix::LoadedModule& module, void*) {
    if (moduleCopyCount == moduleCopyCapacity) return false;
    if (module.first >= module.end) return true;
    ModuleCopy& copy = moduleCopies[moduleCopyCount++];
    copy.first = module.first;
    copy.end = module.end;
    copy.loadBias = module.loadBias;
    nameModule(module.path, copy.location);
    return true;
}

bool locateInCopy(std::uintptr_t address, ModuleLocation& location) {
    for (int i = 0; i < moduleCopyCount; ++i) {
        const ModuleCopy& copy = moduleCopies[i];
        if (address < copy.first || address >= copy.end) continue;
        copyName(copy.location.fileName, location.fileName, sizeof location.fileName);
        displayAddress(address, copy.loadBias, location);
        return true;
    }
    return false;
}

}  // namespace

__attribute__((noinline)) StackWalk walkStack(const void* faultContext, StackFrame* frames,
                                              int capacity) {
    WalkState walk{frames, capacity};
    walk.framesToSkip = 2;  // walkStack and unwind
    if (faultContext != nullptr) walk.startAt = posix::faultingInstruction(faultContext);
    const _Unwind_Reason_Code end = unwind(walk);

    StackWalk result;
    if (faultContext != nullptr && walk.count == 0 && walk.startAt != 0 && capacity > 0) {
        // The unwinder could not cross the signal frame, or faulted on the faulting
        // frame itself: that frame alone.
        frames[walk.count++] = StackFrame{walk.startAt, 0};
        result.frameCount = walk.count;
        return result;
    }
    linkReturnAddresses(frames, walk.count);
    result.frameCount = walk.count;
    // A walk that filled the table ends there on purpose: the report's text has room
    // for fewer rows than the table holds.
    result.complete = end == _URC_END_OF_STACK || walk.reachedZeroPc || walk.stoppedAtCapacity;
    return result;
}

bool locateModule(std::uintptr_t address, ModuleLocation& location) {
    location.fileName[0] = '\0';
    location.displayedAddress = address;
    if (walksInFaultHandler) return locateInCopy(address, location);
    posix::LoadedModule module;
    if (!posix::findLoadedModule(address, module)) return false;
    nameModule(module.path, location);
    displayAddress(address, module.loadBias, location);
    return true;
}

namespace posix {

void prepareWalksInFaultHandler() {
    StackFrame frames[4];
    (void)walkStack(nullptr, frames, 4);
    moduleCopyCount = 0;
    visitLoadedModules(copyModule, nullptr);
}

FaultHandlerWalks::FaultHandlerWalks() {
    walksInFaultHandler = true;
}

FaultHandlerWalks::~FaultHandlerWalks() {
    walksInFaultHandler = false;
}

void leaveFaultedWalk() {
    if (faultedWalkExit != nullptr) siglongjmp(*faultedWalkExit, 1);
}

}  // namespace posix

}  // namespace zolvex::platform
