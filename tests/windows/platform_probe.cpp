// A small Windows program that drives the platform layer, for the tests under wine:
// each mode exercises one concern and prints what the layer reported on standard error.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <windows.h>

#include "platform/console_event_delivery.h"
#include "platform/process.h"
#include "platform/processor_faults.h"
#include "platform/stack_walk.h"
#include "platform/standard_error.h"
#include "platform/standard_output.h"
#include "platform/windows/key_classification.h"
#include "run_control/key_wait.h"

namespace platform = zolvex::platform;

namespace {

void writeLine(const char* text) {
    char line[512];
    int length = std::snprintf(line, sizeof line, "%s\r\n", text);
    platform::writeStandardError(line, static_cast<std::size_t>(length));
}

// "records": three records on standard output, the end of a disk file set just before
// the first is written, as the console output unit does.
int writeRecords() {
    platform::StandardOutput output = platform::connectStandardOutput();
    if (output.openError != 0) return 30;
    const char* records[] = {"first\r\n", "second record\r\n", "third\r\n"};
    bool endPending = output.endOfFilePending;
    for (const char* record : records) {
        if (endPending) {
            endPending = false;
            int endError = platform::setEndOfFile(output.handle);
            if (endError != 0) {
                char text[64];
                std::snprintf(text, sizeof text, "end of file error %d", endError);
                writeLine(text);
                return 38;
            }
        }
        int error = platform::writeAll(output.handle, record, std::strlen(record));
        if (error != 0 && !platform::isInvalidHandleError(error)) {
            char text[600];
            char description[512];
            std::size_t length = platform::describeError(error, description, sizeof description);
            std::snprintf(text, sizeof text, "write error %d: %.*s", error,
                          static_cast<int>(length), description);
            writeLine(text);
            return 38;
        }
    }
    return 0;
}

void printFrames(const void* faultContext) {
    platform::StackFrame frames[64];
    platform::StackWalk walk = platform::walkStack(faultContext, frames, 64);
    for (int i = 0; i < walk.frameCount; ++i) {
        platform::ModuleLocation location;
        platform::locateModule(frames[i].programCounter, location);
        char row[400];
        std::snprintf(row, sizeof row, "frame %-17.17s %08llX", location.fileName,
                      static_cast<unsigned long long>(location.displayedAddress));
        writeLine(row);
    }
    writeLine(walk.complete ? "walk complete" : "walk broken");
}

__attribute__((noinline)) void traceFromHere(int depth) {
    if (depth > 0) {
        traceFromHere(depth - 1);
        return;
    }
    printFrames(nullptr);
}

void onFault(platform::ProcessorFault fault, const void* faultContext) {
    char text[64];
    std::snprintf(text, sizeof text, "fault %d", static_cast<int>(fault));
    writeLine(text);
    printFrames(faultContext);
    platform::exitProcess(157);
}

__attribute__((noinline)) int readThrough(volatile int* pointer) {
    return *pointer;
}

volatile bool keepRecursing = true;

__attribute__((noinline)) int recurseForever(int depth) {
    volatile char room[4096];
    room[0] = static_cast<char>(depth);
    return keepRecursing ? recurseForever(depth + 1) + room[0] : 0;
}

bool onConsoleEvent(int eventCode) {
    char text[64];
    std::snprintf(text, sizeof text, "console event %d", eventCode);
    writeLine(text);
    printFrames(nullptr);
    platform::exitProcess(eventCode);
}

// The fields of a record as the key tables read them; of the control key state, the bits
// they read (not the lock keys' states, which the console sets as it finds them).
zolvex::platform::windows::ConsoleInputRecord keyFieldsOf(const INPUT_RECORD& record) {
    namespace held = zolvex::platform::windows::ControlKeyState;
    constexpr DWORD readByTheTables = held::rightAltPressed | held::leftAltPressed |
                                      held::rightCtrlPressed | held::leftCtrlPressed |
                                      held::shiftPressed | held::enhancedKey;
    if (record.EventType != KEY_EVENT) return {};
    const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    return {true, key.bKeyDown != FALSE, static_cast<unsigned char>(key.uChar.AsciiChar),
            key.wVirtualScanCode, key.dwControlKeyState & readByTheTables};
}

// "keys": waits with the program's own keystroke wait, then prints every pending
// console input record with its classification, and whether the wait still sees a
// keystroke (nothing was taken from the input).
int dumpKeys() {
    platform::installConsoleEventHandler(onConsoleEvent);
    writeLine("waiting");
    while (!zolvex::run_control::keyWaiting()) {
    }
    HANDLE input =
        CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    INPUT_RECORD records[256];
    DWORD copied = 0;
    if (input == INVALID_HANDLE_VALUE || !PeekConsoleInputA(input, records, 256, &copied)) {
        writeLine("no records");
        return 1;
    }
    for (DWORD i = 0; i < copied; ++i) {
        const auto record = keyFieldsOf(records[i]);
        char text[96];
        std::snprintf(text, sizeof text, "event key=%d down=%d char=%02X scan=%02X state=%04X %s",
                      record.isKeyEvent, record.keyDown, record.character, record.scanCode,
                      static_cast<unsigned>(record.controlKeyState),
                      zolvex::platform::windows::isKeystroke(record) ? "keystroke" : "-");
        writeLine(text);
    }
    writeLine(zolvex::run_control::keyWaiting() ? "still pending" : "gone");
    return 0;
}

int describe(const char* code) {
    char description[512];
    std::size_t length = platform::describeError(std::atoi(code), description, sizeof description);
    char text[600];
    std::snprintf(text, sizeof text, "[%.*s]", static_cast<int>(length), description);
    writeLine(text);
    return 0;
}

const char* dispositionName(platform::EventDisposition disposition) {
    switch (disposition) {
        case platform::EventDisposition::handlerFunction:
            return "handler";
        case platform::EventDisposition::defaultAction:
            return "default";
        case platform::EventDisposition::ignored:
            return "ignored";
    }
    return "?";
}

}  // namespace

int main(int argc, char** argv) {
    platform::prepareProcess();
    platform::installProcessorFaultHandler(onFault);
    const char* mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "records") == 0) platform::exitProcess(writeRecords());
    if (std::strcmp(mode, "trace") == 0) {
        traceFromHere(3);
        platform::exitProcess(0);
    }
    if (std::strcmp(mode, "access-violation") == 0) return readThrough(nullptr);
    if (std::strcmp(mode, "stack-overflow") == 0) return recurseForever(0);
    if (std::strcmp(mode, "keys") == 0) platform::exitProcess(dumpKeys());
    if (std::strcmp(mode, "describe") == 0 && argc > 2) platform::exitProcess(describe(argv[2]));
    // "hold": stays for a while and does nothing, so that wine keeps its own system
    // processes running between the programs of a test run.
    if (std::strcmp(mode, "hold") == 0) {
        Sleep(15 * 60 * 1000);
        platform::exitProcess(0);
    }
    if (std::strcmp(mode, "disposition") == 0) {
        char text[64];
        std::snprintf(text, sizeof text, "%s %s",
                      dispositionName(platform::consoleEventDisposition(0)),
                      dispositionName(platform::consoleEventDisposition(1)));
        writeLine(text);
        platform::exitProcess(0);
    }
    writeLine(
        "modes: records trace access-violation stack-overflow keys describe disposition hold");
    return 2;
}
