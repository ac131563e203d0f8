// The run frame around a routine that faults in the way its one argument names: null,
// stack, illegal, divide, null-while-waiting (after the keystroke wait's first look),
// and on POSIX:
//   null-while-reporting: standard output cannot take a record, and the statement's
//     report of message 38 is held up on standard error (the test gives it a full pipe);
//     a SIGUSR1 the test sends to the reporting thread then faults in the program's own
//     handler, on top of that report;
//   null-while-another-thread-reports: after the wait's first look, another thread's
//     report is held up the same way; a SIGUSR1 the test sends to that thread stops it
//     for good in a handler, so it never gives standard error back, and a SIGUSR2 the
//     test sends to the main thread then makes it fault;
//   null-after-another-threads-error: another thread's report of an error, which returns
//     (message 200), is held up on standard error (the test gives it a full pipe); a
//     SIGUSR2 the test sends to the main thread then makes it fault, and the test lets
//     standard error go on once the fault's report waits for the other;
//   null-with-broken-stack-pointer, illegal-with-broken-stack-pointer (x86-64, AArch64):
//     after the wait's first look, a null access or an illegal instruction with the stack
//     and frame pointers pointing nowhere, so that the report's stack walk faults too;
//   broken-program-counter: after the wait's first look, a jump to an address where
//     nothing is mapped, which the report's stack walk cannot read either;
//   past-the-mapped-file: a read of a mapped file past its end;
//   misaligned (x86-64, AArch64): a misaligned read that the processor refuses (on
//     x86-64 with alignment checks on, the AC flag; on AArch64 an exclusive load);
//   stack-on-thread: a stack overflow on a created thread, far from the stack of the
//     thread that installed the handler, by calls alone, so that the faulting address
//     lies below the stack pointer;
// and on every platform, a call to code outside every module:
//   heap-program-counter: into a block of the heap (on Windows, of memory at the top of
//     the process's space; on a 64-bit platform at an address wider than 32 bits),
//     filled with trap instructions in case it is executable;
//   non-canonical-program-counter (64-bit only): to a value that is no address at all.
// Before faulting it prints, on standard output, where the faulting routine lies as the
// traceback shows addresses ("routine <hex>"), so a test can tell that the traceback
// starts at the faulting instruction.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/stack_walk.h"
#include "report_output/list_output.h"
#include "run_control/error_report.h"
#include "run_control/key_wait.h"
#include "run_control/run_control_messages.h"
#include "run_control/run_frame.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <thread>
#endif

namespace {

int* volatile nullAddress = nullptr;
volatile int zero = 0;
volatile int dividend = 7;    // unknown to the compiler: the divide instruction stays
volatile int stopDepth = -1;  // never reached: the recursion runs until the stack ends

// 16 bytes into the page at 0, which is never mapped.
volatile std::uintptr_t unmappedCode = 0x10;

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
#if defined(__aarch64__)
    // AArch64's trap instruction is a breakpoint (SIGTRAP); UDF is the undefined one.
    asm volatile("udf #0");
#else
    __builtin_trap();
#endif
}

FAULTS_FOR_REAL void divideByZero() {
    std::printf("%d\n", dividend / zero);
}

#if !defined(_WIN32)
void onSignal(int signalNumber, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
}

void faultInTheHandler(int) {
    accessNull();
}

// Standard output cannot take the record, so the statement's report of message 38 goes
// to standard error, where it waits, holding the lock of the report stream, when the
// test's SIGUSR1 comes.
[[gnu::noinline]] void accessNullWhileReporting() {
    onSignal(SIGUSR1, faultInTheHandler);
    zolvex::report_output::writeList({zolvex::report_output::OutputItem::ofText("lost")});
}

void holdForEver(int) {
    for (;;) pause();
}

// The other thread's report of message 38 waits for a full standard error, holding its
// lock, when the test's SIGUSR1 stops that thread for good: the lock is never given back.
[[gnu::noinline]] void accessNullWhileAnotherThreadReports() {
    onSignal(SIGUSR1, holdForEver);
    // Blocked before the reporter exists, which inherits the mask: only the wait below
    // takes it.
    sigset_t faultNow;
    sigemptyset(&faultNow);
    sigaddset(&faultNow, SIGUSR2);
    pthread_sigmask(SIG_BLOCK, &faultNow, nullptr);
    std::thread([] {
        zolvex::report_output::writeList({zolvex::report_output::OutputItem::ofText("lost")});
    }).detach();
    int signalNumber = 0;
    sigwait(&faultNow, &signalNumber);
    accessNull();
}

// The other thread's report of an error waits for a full standard error, holding its
// lock, while the main thread faults; it ends once the test reads standard error.
[[gnu::noinline]] void accessNullAfterAnotherThreadsError() {
    sigset_t faultNow;
    sigemptyset(&faultNow);
    sigaddset(&faultNow, SIGUSR2);
    pthread_sigmask(SIG_BLOCK, &faultNow, nullptr);
    std::thread([] {
        zolvex::run_control::reportRunTimeError(zolvex::run_control::message::consoleEvent,
                                                {"control-C"});
    }).detach();
    int signalNumber = 0;
    sigwait(&faultNow, &signalNumber);
    accessNull();
}

#if defined(__x86_64__) || defined(__aarch64__)
// Not an address at all on x86-64 (not canonical) nor on AArch64 (beyond its 48 bits),
// and far from the null access's address, so that access still counts as one and not as
// a stack overflow; 16-byte aligned, as AArch64 wants its stack pointer.
volatile std::uintptr_t brokenStackPointer = 0x8000000000000000;
#endif

#if defined(__x86_64__)
FAULTS_FOR_REAL void accessNullWithBrokenStackPointer() {
    asm volatile("mov %%rax, %%rsp\n\tmov %%rax, %%rbp\n\tmovl $1, (%%rdx)"
                 :
                 : "a"(brokenStackPointer), "d"(nullAddress)
                 : "memory");
}

FAULTS_FOR_REAL void executeIllegalWithBrokenStackPointer() {
    asm volatile("mov %%rax, %%rsp\n\tmov %%rax, %%rbp\n\tud2" : : "a"(brokenStackPointer));
}
#define HAS_BROKEN_STACK_POINTER_FAULTS 1
#elif defined(__aarch64__)
FAULTS_FOR_REAL void accessNullWithBrokenStackPointer() {
    register std::uintptr_t stackPointer asm("x9") = brokenStackPointer;
    register int* address asm("x10") = nullAddress;
    asm volatile("mov sp, x9\n\tmov x29, x9\n\tstr wzr, [x10]"
                 :
                 : "r"(stackPointer), "r"(address)
                 : "memory");
}

FAULTS_FOR_REAL void executeIllegalWithBrokenStackPointer() {
    register std::uintptr_t stackPointer asm("x9") = brokenStackPointer;
    asm volatile("mov sp, x9\n\tmov x29, x9\n\tudf #0" : : "r"(stackPointer));
}
#define HAS_BROKEN_STACK_POINTER_FAULTS 1
#endif

FAULTS_FOR_REAL void jumpToUnmappedCode() {
    reinterpret_cast<void (*)()>(unmappedCode)();
}

// A file of one byte mapped over two pages: the second lies wholly past the file's end.
FAULTS_FOR_REAL void readPastTheMappedFile() {
    std::FILE* file = std::tmpfile();
    const long page = sysconf(_SC_PAGESIZE);
    if (file == nullptr || std::fputc('x', file) == EOF || std::fflush(file) != 0) std::abort();
    void* mapped = mmap(nullptr, 2 * page, PROT_READ, MAP_SHARED, fileno(file), 0);
    if (mapped == MAP_FAILED) std::abort();
    std::printf("%d\n", static_cast<volatile char*>(mapped)[page]);
}

#if defined(__x86_64__)
alignas(8) volatile char alignedBytes[16];

// x86-64 lets a misaligned access through unless the AC flag asks the processor to
// check alignment (the kernel allows it in user mode).
FAULTS_FOR_REAL void readMisaligned() {
    int value;
    asm volatile("pushfq\n\torq $0x40000, (%%rsp)\n\tpopfq\n\tmovl (%1), %0"
                 : "=r"(value)
                 : "r"(alignedBytes + 1)
                 : "memory", "cc");
    std::printf("%d\n", value);
}
#define HAS_MISALIGNED_FAULT 1
#elif defined(__aarch64__)
alignas(8) volatile char alignedBytes[16];

// AArch64 lets a misaligned load through, but not a misaligned exclusive one.
FAULTS_FOR_REAL void readMisaligned() {
    int value;
    asm volatile("ldxr %w0, [%1]" : "=r"(value) : "r"(alignedBytes + 1) : "memory");
    std::printf("%d\n", value);
}
#define HAS_MISALIGNED_FAULT 1
#endif

// Its frame is stored by pushes and calls alone: every store lies below the stack
// pointer, and the one that meets the end of the stack too.
FAULTS_FOR_REAL int descend(int depth) {
    if (depth == stopDepth) return 0;
    int below = descend(depth + 1);
    asm volatile("" : "+r"(below));  // no tail call, nor a loop made of the recursion
    return below;
}

void overflowThreadStack() {
    std::thread([] {
        // The alternate signal stack is each thread's own: this one needs its own to be
        // reported from.
        static char alternateStack[256 * 1024];
        stack_t stack{};
        stack.ss_sp = alternateStack;
        stack.ss_size = sizeof alternateStack;
        sigaltstack(&stack, nullptr);
        std::printf("%d\n", descend(0));
    }).join();
}
#endif

// Large enough that the C library maps it apart from the program, far from it.
constexpr std::size_t heapCodeSize = 1 << 20;

const void* heapCode() {
    static unsigned char* const block = [] {
#if defined(_WIN32)
        // Windows gives the heap low addresses; memory of the process's own at the top of
        // its space stands for it, at an address wider than 32 bits on 64-bit Windows.
        auto* code = static_cast<unsigned char*>(VirtualAlloc(
            nullptr, heapCodeSize, MEM_RESERVE | MEM_COMMIT | MEM_TOP_DOWN, PAGE_READWRITE));
#else
        auto* code = static_cast<unsigned char*>(std::malloc(heapCodeSize));
#endif
        if (code == nullptr) std::abort();
#if defined(__i386__) || defined(__x86_64__)
        for (std::size_t i = 0; i + 1 < heapCodeSize; i += 2) {
            code[i] = 0x0F;  // ud2
            code[i + 1] = 0x0B;
        }
#else
        std::memset(code, 0, heapCodeSize);  // AArch64: udf #0
#endif
        return code;
    }();
    return block;
}

FAULTS_FOR_REAL void callIntoTheHeap() {
    reinterpret_cast<void (*)()>(const_cast<void*>(heapCode()))();
}

#if UINTPTR_MAX > 0xFFFFFFFF
volatile std::uintptr_t nonCanonicalAddress = 0x8000000000000000;

const void* nonCanonicalCode() {
    return reinterpret_cast<const void*>(nonCanonicalAddress);
}

FAULTS_FOR_REAL void callNonCanonical() {
    reinterpret_cast<void (*)()>(nonCanonicalAddress)();
}
#endif

struct Fault {
    const char* name;
    void (*routine)();
    bool waitsFirst = false;  // the terminal is in the wait's mode when the fault comes
    // Where the faulting code lies when it is not in the routine.
    const void* (*faultingCode)() = nullptr;
};

constexpr Fault faults[] = {
    {"null", accessNull},
    {"stack", overflowStack},
    {"illegal", executeIllegal},
    {"divide", divideByZero},
    {"null-while-waiting", accessNull, true},
#if !defined(_WIN32)
    {"null-while-reporting", accessNullWhileReporting},
    {"null-while-another-thread-reports", accessNullWhileAnotherThreadReports, true},
    {"null-after-another-threads-error", accessNullAfterAnotherThreadsError},
#if defined(HAS_BROKEN_STACK_POINTER_FAULTS)
    {"null-with-broken-stack-pointer", accessNullWithBrokenStackPointer, true},
    {"illegal-with-broken-stack-pointer", executeIllegalWithBrokenStackPointer, true},
#endif
    {"broken-program-counter", jumpToUnmappedCode, true},
    {"stack-on-thread", overflowThreadStack},
    {"past-the-mapped-file", readPastTheMappedFile},
#if defined(HAS_MISALIGNED_FAULT)
    {"misaligned", readMisaligned},
#endif
#endif
    {"heap-program-counter", callIntoTheHeap, false, heapCode},
#if UINTPTR_MAX > 0xFFFFFFFF
    {"non-canonical-program-counter", callNonCanonical, false, nonCanonicalCode},
#endif
};

const Fault* chosen = nullptr;

void announceAndFault() {
    const auto code = chosen->faultingCode != nullptr
                          ? reinterpret_cast<std::uintptr_t>(chosen->faultingCode())
                          : reinterpret_cast<std::uintptr_t>(chosen->routine);
    zolvex::platform::ModuleLocation where{};
    zolvex::platform::locateModule(code, where);
    std::printf("routine %llX\n", static_cast<unsigned long long>(where.displayedAddress));
    std::fflush(stdout);
    if (chosen->waitsFirst) zolvex::run_control::keyWaiting();
    chosen->routine();
}

}  // namespace

int main(int argc, char** argv) {
    for (const Fault& fault : faults) {
        if (argc == 2 && std::strcmp(argv[1], fault.name) == 0) chosen = &fault;
    }
    if (chosen == nullptr) {
        std::fprintf(stderr, "usage: faulting_program");
        for (const Fault& fault : faults) {
            std::fprintf(stderr, "%s%s", &fault == faults ? " " : "|", fault.name);
        }
        std::fprintf(stderr, "\n");
        return 2;
    }
    zolvex::run_control::runProgram(announceAndFault);
}
