// The traceback's stack walk, through the imagehlp services, and the module that holds
// an address.
#include <windows.h>
// imagehlp.h needs the declarations of windows.h first.
#include <imagehlp.h>
// On 64-bit Windows imagehlp's "StackWalk" is a macro for StackWalk64, which would
// rename the layer's own StackWalk type in this file.
#undef StackWalk

#include <cstring>

#include "platform/stack_walk.h"

namespace zolvex::platform {

namespace {

#if defined(_M_IX86) || defined(__i386__)
constexpr DWORD machineType = IMAGE_FILE_MACHINE_I386;
const auto imagehlpStackWalk = ::StackWalk;

// Without unwind data for a frame the walk follows the frame-pointer chain.
PVOID WINAPI functionTableOf(HANDLE process, DWORD address) {
    return SymFunctionTableAccess(process, address);
}

DWORD WINAPI moduleBaseOf(HANDLE, DWORD address);

void startFrame(const CONTEXT& context, STACKFRAME& frame) {
    frame.AddrPC.Offset = context.Eip;
    frame.AddrFrame.Offset = context.Ebp;
    frame.AddrStack.Offset = context.Esp;
    frame.AddrPC.Mode = AddrModeFlat;
    frame.AddrFrame.Mode = AddrModeFlat;
    frame.AddrStack.Mode = AddrModeFlat;
}
#elif defined(_M_X64) || defined(__x86_64__)
constexpr DWORD machineType = IMAGE_FILE_MACHINE_AMD64;
const auto imagehlpStackWalk = ::StackWalk64;

// The unwind data of a frame, straight from the module's exception directory.
PVOID WINAPI functionTableOf(HANDLE, DWORD64 address) {
    DWORD64 imageBase = 0;
    return RtlLookupFunctionEntry(address, &imageBase, nullptr);
}

DWORD64 WINAPI moduleBaseOf(HANDLE, DWORD64 address);

void startFrame(const CONTEXT& context, STACKFRAME& frame) {
    frame.AddrPC.Offset = context.Rip;
    frame.AddrFrame.Offset = context.Rbp;
    frame.AddrStack.Offset = context.Rsp;
    frame.AddrPC.Mode = AddrModeFlat;
    frame.AddrFrame.Mode = AddrModeFlat;
    frame.AddrStack.Mode = AddrModeFlat;
}
#else
#error "The traceback's stack walk knows x86 and x86-64 Windows only."
#endif

// The load address of the module that holds an address, or 0.
std::uintptr_t moduleBaseOf(std::uintptr_t address) {
    MEMORY_BASIC_INFORMATION region;
    if (VirtualQuery(reinterpret_cast<const void*>(address), &region, sizeof region) == 0) return 0;
    return reinterpret_cast<std::uintptr_t>(region.AllocationBase);
}

#if defined(_M_IX86) || defined(__i386__)
DWORD WINAPI moduleBaseOf(HANDLE, DWORD address) {
    return static_cast<DWORD>(moduleBaseOf(static_cast<std::uintptr_t>(address)));
}
#else
DWORD64 WINAPI moduleBaseOf(HANDLE, DWORD64 address) {
    return moduleBaseOf(static_cast<std::uintptr_t>(address));
}
#endif

// The walk itself, from a context that it may change. Returns the frames found. Given no
// routine of its own, imagehlp reads the stack through ReadProcessMemory, which fails on
// memory that is not there instead of faulting: a stack or frame pointer that points
// nowhere ends the walk as one that broke off, and the report goes on.
StackWalk walkFrom(CONTEXT& context, int framesToSkip, StackFrame* frames, int capacity) {
    StackWalk walk;
    HANDLE process = GetCurrentProcess();
    // No module is loaded into the symbol handler (that takes seconds): the traceback
    // names no routine, and the walk finds modules and unwind data through the callbacks.
    if (!SymInitialize(process, nullptr, FALSE)) return walk;
    STACKFRAME frame;
    std::memset(&frame, 0, sizeof frame);
    startFrame(context, frame);
    HANDLE thread = GetCurrentThread();
    while (walk.frameCount < capacity) {
        if (!imagehlpStackWalk(machineType, process, thread, &frame, &context, nullptr,
                               functionTableOf, moduleBaseOf, nullptr)) {
            break;
        }
        if (frame.AddrPC.Offset == 0) {
            walk.complete = true;
            break;
        }
        if (framesToSkip > 0) {
            --framesToSkip;
        } else {
            frames[walk.frameCount++] = {frame.AddrPC.Offset, frame.AddrReturn.Offset};
        }
        if (frame.AddrReturn.Offset == 0) {
            walk.complete = true;
            break;
        }
    }
    // A full table of frames is a cut traceback, not a broken one.
    if (walk.frameCount == capacity) walk.complete = true;
    SymCleanup(process);
    return walk;
}

}  // namespace

// Not inlined: its own frame is the one the walk skips to start at its caller.
__attribute__((noinline)) StackWalk walkStack(const void* faultContext, StackFrame* frames,
                                              int capacity) {
    CONTEXT context;
    if (faultContext != nullptr) {
        std::memcpy(&context, faultContext, sizeof context);
        return walkFrom(context, 0, frames, capacity);
    }
    std::memset(&context, 0, sizeof context);
    RtlCaptureContext(&context);
    return walkFrom(context, 1, frames, capacity);
}

// On 32-bit Windows the traceback shows the real program counter; on 64-bit Windows,
// where modules load at randomised addresses, the offset into the module.
bool locateModule(std::uintptr_t address, ModuleLocation& location) {
    location.fileName[0] = '\0';
    location.displayedAddress = address;
    MEMORY_BASIC_INFORMATION region;
    if (VirtualQuery(reinterpret_cast<const void*>(address), &region, sizeof region) == 0 ||
        region.AllocationBase == nullptr) {
        return false;
    }
    char path[MAX_PATH];
    DWORD length =
        GetModuleFileNameA(static_cast<HMODULE>(region.AllocationBase), path, sizeof path);
    if (length == 0 || length >= sizeof path) return false;
    const char* name = path + length;
    while (name > path && name[-1] != '\\' && name[-1] != '/' && name[-1] != ':') --name;
    std::size_t nameLength = static_cast<std::size_t>(path + length - name);
    if (nameLength >= sizeof location.fileName) nameLength = sizeof location.fileName - 1;
    std::memcpy(location.fileName, name, nameLength);
    location.fileName[nameLength] = '\0';
    if constexpr (sizeof(void*) == 8) {
        location.displayedAddress =
            address - reinterpret_cast<std::uintptr_t>(region.AllocationBase);
    }
    return true;
}

}  // namespace zolvex::platform
