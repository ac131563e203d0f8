// The run frame around a routine that faults in the way its one argument names: null,
// stack, illegal, divide, null-while-waiting (after the keystroke wait's first look),
// and on POSIX:
//   null-while-reporting: in a signal handler of the program's own, 200 ms into a report
//     that standard error holds up (the test gives it a full pipe);
//   null-while-another-thread-reports: after the wait's first look, while another thread
//     holds standard error for good, stuck in a handler in the middle of its report
//     (held up the same way);
//   fault-in-the-report (x86-64): after the wait's first look, an illegal instruction with
//     the stack and frame pointers outside any stack, so that the report's stack walk
//     faults too.
// Before faulting it prints, on standard output, where the faulting routine lies as the
// traceback shows addresses ("routine <hex>"), so a test can tell that the traceback
// starts at the faulting instruction.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/stack_walk.h"
#include "report_output/list_output.h"
#include "run_control/key_wait.h"
#include "run_control/run_frame.h"

#if !defined(_WIN32)
#include <pthread.h>
#include <signal.h>
#include <sys/time.h>
#include <time.h>

#include <thread>
#endif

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
#if defined(__aarch64__)
    // AArch64's trap instruction is a breakpoint (SIGTRAP); UDF is the undefined one.
    asm volatile("udf #0");
#else
    __builtin_trap();
#endif
}

// The terminal is in the wait's mode when the fault comes: the end must give it back.
[[gnu::noinline]] void accessNullWhileWaiting() {
    zolvex::run_control::keyWaiting();
    accessNull();
}

#if !defined(_WIN32)
void faultInTheAlarm(int) {
    accessNull();
}

// Standard output cannot take the record, so the statement's report of message 38 goes
// to standard error, where it waits, holding the lock of the report stream, when the
// alarm comes.
[[gnu::noinline]] void accessNullWhileReporting() {
    signal(SIGALRM, faultInTheAlarm);
    const itimerval inAMoment{{0, 0}, {0, 200 * 1000}};
    setitimer(ITIMER_REAL, &inAMoment, nullptr);
    zolvex::report_output::writeList({zolvex::report_output::OutputItem::ofText("lost")});
}

void holdForEver(int) {
    for (;;) pause();
}

void sleepMilliseconds(long milliseconds) {
    const timespec interval{0, milliseconds * 1000 * 1000};
    nanosleep(&interval, nullptr);
}

// The other thread's report of message 38 waits for a full standard error, holding its
// lock, when a handler stops that thread for good: the lock is never given back.
[[gnu::noinline]] void accessNullWhileAnotherThreadReports() {
    zolvex::run_control::keyWaiting();
    signal(SIGUSR1, holdForEver);
    std::thread reporter([] {
        zolvex::report_output::writeList({zolvex::report_output::OutputItem::ofText("lost")});
    });
    sleepMilliseconds(300);
    pthread_kill(reporter.native_handle(), SIGUSR1);
    sleepMilliseconds(100);
    reporter.detach();
    accessNull();
}

#if defined(__x86_64__)
[[gnu::noinline]] void faultInTheReport() {
    zolvex::run_control::keyWaiting();
    asm volatile("mov $0x1000, %rsp\n\tmov $0x1000, %rbp\n\tud2");
}
#endif
#endif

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
#if !defined(_WIN32)
    {"null-while-reporting", accessNullWhileReporting},
    {"null-while-another-thread-reports", accessNullWhileAnotherThreadReports},
#if defined(__x86_64__)
    {"fault-in-the-report", faultInTheReport},
#endif
#endif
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
                     "usage: faulting_program null|stack|illegal|divide|null-while-waiting|"
                     "null-while-reporting|null-while-another-thread-reports|"
                     "fault-in-the-report\n");
        return 2;
    }
    zolvex::run_control::runProgram(announceAndFault);
}
