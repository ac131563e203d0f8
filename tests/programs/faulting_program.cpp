// The run frame around a routine that faults in the way its one argument names: null,
// stack, illegal, divide, or null-while-waiting (after the keystroke wait's first look).
// Before faulting it prints, on standard output, where the faulting routine lies as the
// traceback shows addresses ("routine <hex>"), so a test can tell that the traceback
// starts at the faulting instruction.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/stack_walk.h"
#include "run_control/key_wait.h"
#include "run_control/run_frame.h"

namespace {

int* volatile nullAddress = nullptr;
volatile int zero = 0;
volatile int dividend = 7;    // unknown to the compiler: the divide instruction stays
volatile int stopDepth = -1;  // never reached: the recursion runs until the stack ends

// The sanitizers would catch these first; here the processor must.
#define FAULTS_FOR_REAL __attribute__((noinline, no_sanitize("address", "undefined")))

FAULTS_FOR_REAL void accessNull() {
    *nullAddress = 1;
}

[[gnu::noinline]] int recurse(int depth) {
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    if (depth == stopDepth) return 0;
    return recurse(depth + 1) + frame[0];
}

[[gnu::noinline]] void overflowStack() {
    std::printf("%d\n", recurse(0));
}

[[gnu::noinline]] void executeIllegal() {
    __builtin_trap();
}

// The terminal is in the wait's mode when the fault comes: the end must give it back.
[[gnu::noinline]] void accessNullWhileWaiting() {
    zolvex::run_control::keyWaiting();
    accessNull();
}

FAULTS_FOR_REAL void divideByZero() {
    std::printf("%d\n", dividend / zero);
}

struct Fault {
    const char* name;
    void (*routine)();
};

constexpr Fault faults[] = {
    {"null", accessNull},
    {"stack", overflowStack},
    {"illegal", executeIllegal},
    {"divide", divideByZero},
    {"null-while-waiting", accessNullWhileWaiting},
};

void (*chosen)() = nullptr;

void announceAndFault() {
    zolvex::platform::ModuleLocation where{};
    zolvex::platform::locateModule(reinterpret_cast<std::uintptr_t>(chosen), where);
    std::printf("routine %llX\n", static_cast<unsigned long long>(where.displayedAddress));
    std::fflush(stdout);
    chosen();
}

}  // namespace

int main(int argc, char** argv) {
    for (const Fault& fault : faults) {
        if (argc == 2 && std::strcmp(argv[1], fault.name) == 0) chosen = fault.routine;
    }
    if (chosen == nullptr) {
        std::fprintf(stderr,
                     "usage: faulting_program null|stack|illegal|divide|null-while-waiting\n");
        return 2;
    }
    zolvex::run_control::runProgram(announceAndFault);
}
