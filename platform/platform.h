// The one interface between the run-time and the operating system.
//
// Everything that touches a descriptor, a handle, a signal, the terminal or the
// process's exit goes through these functions. One backend per operating system sits
// beneath this folder (posix/ now, windows/ beside it), chosen by the build. Nothing
// outside platform/ includes a system header of the operating system.
//
// Error codes are the platform's own (errno values on POSIX, GetLastError values on
// Windows); 0 always means success.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zolvex::platform {

using Handle = std::intptr_t;

// ---------------------------------------------------------------------------
// Process set-up. Called first thing in the process entry, before any thread exists:
// it ignores the broken-pipe signal (a reader that has gone is a write error, not a
// silent death) and blocks, in every thread to come, the signals that the console-event
// thread waits for.
void prepareProcess();

// ---------------------------------------------------------------------------
// Console output: the process's standard output.
struct StandardOutput {
    Handle handle = 0;
    bool isDiskFile = false;  // records must cut the file after the first one
    int openError = 0;        // nonzero: the console device could not be opened by name
};

// Takes the standard output (opening the console output device by name where the
// platform has no standard output handle) and says what kind of object it is.
StandardOutput connectStandardOutput();

// Writes every byte, continuing after short writes and interruptions, waiting while a
// non-blocking descriptor is full. Returns 0 or the platform's error code.
int writeAll(Handle handle, const char* bytes, std::size_t length);

// True when the error says the handle is no usable output at all (EBADF on POSIX,
// ERROR_INVALID_HANDLE on Windows): the record then counts as written.
bool isInvalidHandleError(int errorCode);

// Sets the end of the file at its current position. Returns 0 or the error code.
int setEndOfFile(Handle handle);

// ---------------------------------------------------------------------------
// Standard error and error descriptions.

// One write of the whole text; a failure is dropped (nothing further can be reported).
void writeStandardError(const char* bytes, std::size_t length);

// The platform's description of an error code, without a line end, into buffer.
// Returns its length, or 0 when the platform has no description for the code.
std::size_t describeError(int errorCode, char* buffer, std::size_t size);

// ---------------------------------------------------------------------------
// Stack walking, for the traceback.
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
// otherwise at the caller of walkStack.
StackWalk walkStack(const void* faultContext, StackFrame* frames, int capacity);

struct ModuleLocation {
    char fileName[256];                  // file name and extension, no directory; "" if none
    std::uintptr_t displayedAddress = 0; // what the traceback prints for the frame
};

// The module that holds an address. On a 64-bit platform displayedAddress is the
// offset from the module's load address (what addr2line takes); on a 32-bit one it is
// the address itself.
bool locateModule(std::uintptr_t address, ModuleLocation& location);

// ---------------------------------------------------------------------------
// Ending the process: gives back the terminal's mode, then ends the process with the
// status without running static destructors (another thread may still be using them).
[[noreturn]] void exitProcess(int status);

// ---------------------------------------------------------------------------
// Console input, for the keystroke wait. The console input device is the controlling
// terminal (the console itself on Windows), never standard input.

// One pending console input event, as the platform reports it.
struct ConsoleInputEvent {
    bool isKeyEvent = false;
    bool keyDown = false;
    unsigned char character = 0;      // 0: the key yields no character
    std::uint16_t scanCode = 0;       // PC keyboard scan code set 1
    std::uint32_t controlKeyState = 0;  // the ControlKeyState bits below
};

namespace ControlKeyState {
constexpr std::uint32_t rightAltPressed = 0x0001;
constexpr std::uint32_t leftAltPressed = 0x0002;
constexpr std::uint32_t rightCtrlPressed = 0x0004;
constexpr std::uint32_t leftCtrlPressed = 0x0008;
constexpr std::uint32_t shiftPressed = 0x0010;
constexpr std::uint32_t enhancedKey = 0x0100;
}  // namespace ControlKeyState

// Opens the console input device. False when there is none (no controlling terminal).
bool openConsoleInput();

// How many input events are pending; -1 when the count cannot be had.
long countConsoleInputEvents();

// Copies up to capacity pending events into room without removing them from the
// input. Returns how many were copied, or -1 on failure.
long peekConsoleInputEvents(ConsoleInputEvent* room, long capacity);

// ---------------------------------------------------------------------------
// Processor faults while the program's routine runs.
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

// ---------------------------------------------------------------------------
// Console events: 0 interrupt key, 1 break key, 2 console closed. The platform
// delivers each on a thread of its own, never the main thread, and the handler may end
// the process from there. A handler that returns false leaves the event to the
// platform's default handling.
using ConsoleEventHandler = bool (*)(int eventCode);

void installConsoleEventHandler(ConsoleEventHandler handler);

enum class EventDisposition { handlerFunction, defaultAction, ignored };

// The current disposition of the signal that goes with console event 0 or 1, read and
// put back unchanged.
EventDisposition consoleEventDisposition(int eventCode);

}  // namespace zolvex::platform
