// Processor faults in the program's routine: the catalogue message of the fault's kind,
// a traceback that starts at the faulting instruction, and the number as exit status.
#include <elf.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_setup.h"
#include "tests/support/process_state.h"
#include "tests/support/program_under_test.h"
#include "tests/support/pty_session.h"
#include "tests/support/report_lines.h"

namespace zolvex::testing {
namespace {

// How far into the faulting routine its faulting instruction may lie.
constexpr unsigned long routineReach = 64;

constexpr const char* abnormalEnd = "Stack trace terminated abnormally.";

// The address of the routine the program announces before it faults ("routine <hex>"),
// as the traceback shows addresses.
unsigned long announcedRoutine(PtySession& session) {
    if (!session.waitForScreen("\r\n")) return 0;
    const std::string announced = session.screen();
    if (announced.rfind("routine ", 0) != 0) return 0;
    return std::stoul(announced.substr(8), nullptr, 16);
}

// The PC column of a row lies in the announced routine: the row is the faulting frame.
void expectInRoutine(const std::string& row, unsigned long routine) {
    ASSERT_NE(routine, 0u) << "the program announced no routine";
    const unsigned long pc = std::stoul(row.substr(19, 8), nullptr, 16);
    EXPECT_GE(pc, routine) << row;
    EXPECT_LT(pc, routine + routineReach) << row;
}

TEST(ProcessorFaults, ReportedAsSevereErrorsOfTheirKind) {
    const struct {
        const char* fault;
        int message;
        const char* text;
        bool faultsInTheAnnouncedRoutine;
    } cases[] = {
        {"null", 157, "Program Exception - access violation", true},
        {"stack", 170, "Program Exception - stack overflow", false},
        // Below the stack pointer, far from the stack of the thread that set up the run.
        {"stack-on-thread", 170, "Program Exception - stack overflow", false},
        // SIGBUS, both ways: a page wholly past the end of a mapped file, and an access the
        // processor refuses for its alignment.
        {"past-the-mapped-file", 157, "Program Exception - access violation", false},
#if defined(__x86_64__) || defined(__aarch64__)
        {"misaligned", 158, "Program Exception - datatype misalignment", true},
#endif
        {"illegal", 159, "Program Exception - illegal instruction", true},
#if !defined(__aarch64__)  // AArch64 divides by zero without a fault: the quotient is 0
        {"divide", 161, "Program Exception - integer divide by zero", true},
#endif
        {"null-while-waiting", 157, "Program Exception - access violation", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
#if defined(__aarch64__)
        if (std::strcmp(c.fault, "misaligned") == 0 && underUserModeEmulator()) {
            std::printf(
                "misaligned: skipped, the emulator lets a misaligned exclusive load "
                "through\n");
            continue;
        }
#endif
        Pipe errors;
        PtyOptions options;
        options.arguments = {c.fault};
        options.standardError = errors.writeEnd;
        PtySession session(FAULTING_PROGRAM, options);
        errors.closeWrite();
        ASSERT_TRUE(session.started()) << session.failure();
        auto status = session.waitForExit(30s);
        const std::string report = readAll(errors.readEnd, 30s);
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(*status, (ExitStatus{true, c.message}));

        const std::vector<std::string> lines = splitCrLfLines(report);
        ASSERT_GE(lines.size(), 3u) << report;
        EXPECT_EQ(lines[0], "zolvex: severe (" + std::to_string(c.message) + "): " + c.text);
        EXPECT_EQ(lines[1].substr(0, 29), "Image              PC        ");
        // The first row is the faulting instruction itself, in the program's own image.
        const std::string& first = lines[2];
        EXPECT_EQ(first.substr(0, 19), "faulting_program   ");
        if (c.faultsInTheAnnouncedRoutine) expectInRoutine(first, announcedRoutine(session));
        EXPECT_EQ(session.terminalMode(), session.initialTerminalMode());
    }
}

// The first line addr2line -f prints for an address of a program: the routine's name.
std::string routineAt(const std::string& program, const std::string& address) {
    const std::string command = "addr2line -f -e '" + program + "' 0x" + address + " 2>/dev/null";
    std::FILE* answer = popen(command.c_str(), "r");
    if (answer == nullptr) return "";
    char line[512] = {};
    const bool read = std::fgets(line, sizeof line, answer) != nullptr;
    pclose(answer);
    return read ? line : "";
}

// The PC column is the address addr2line takes on the program file, however the program
// was linked (statically and position-independent as shipped, or dynamically).
TEST(ProcessorFaults, FaultingPcIsTheAddressAddr2lineTakes) {
    if (std::system("command -v addr2line >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "addr2line is not installed (binutils)";
    }
    PtyOptions options;
    options.arguments = {"null"};
    PipedSession run(FAULTING_PROGRAM, options);
    ASSERT_TRUE(run.session.started()) << run.session.failure();
    ASSERT_TRUE(run.session.waitForExit(30s).has_value());
    const std::vector<std::string> lines = splitCrLfLines(readAll(run.errors.readEnd, 30s));
    ASSERT_GE(lines.size(), 3u);
    const std::string pc = lines[2].substr(19, 8);
    EXPECT_NE(routineAt(FAULTING_PROGRAM, pc).find("accessNull"), std::string::npos) << "PC " << pc;
}

// Fills a pipe until it takes no more, as a reader that has stopped reading leaves it.
std::size_t fillPipe(int writeEnd) {
    const int flags = fcntl(writeEnd, F_GETFL);
    fcntl(writeEnd, F_SETFL, flags | O_NONBLOCK);
    const std::string chunk(4096, '.');
    std::size_t filled = 0;
    for (ssize_t put; (put = write(writeEnd, chunk.data(), chunk.size())) > 0;) {
        filled += static_cast<std::size_t>(put);
    }
    fcntl(writeEnd, F_SETFL, flags);
    return filled;
}

std::vector<pid_t> threadsOf(pid_t pid) {
    std::vector<pid_t> threads;
    std::error_code error;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& entry : std::filesystem::directory_iterator(tasks, error)) {
        threads.push_back(static_cast<pid_t>(std::stol(entry.path().filename().string())));
    }
    return threads;
}

// The system call a thread is blocked in, as /proc/PID/task/TID/syscall shows it: its
// number and first argument. Number -1: the thread runs, is in no call, or is gone.
struct BlockedCall {
    long number = -1;
    unsigned long firstArgument = 0;
};

BlockedCall blockedCall(pid_t pid, pid_t thread) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/task/" + std::to_string(thread) +
                       "/syscall");
    std::string number, argument;
    BlockedCall call;
    if (!(file >> number >> argument)) return call;  // "running", or gone
    call.number = std::strtol(number.c_str(), nullptr, 10);
    call.firstArgument = std::strtoul(argument.c_str(), nullptr, 16);
    return call;
}

// The number /proc shows for a write. It is the kernel's own: under a user-mode emulator
// (the arm64 suite's) the host's, not this program's SYS_write. Learnt once from a thread
// of the test blocked in a write to a full pipe; -1 if it never showed.
long writeAsProcShowsIt() {
    static const long number = [] {
        Pipe full;
        fillPipe(full.writeEnd);
        std::atomic<pid_t> writer{0};
        std::thread blocked([&] {
            writer = static_cast<pid_t>(syscall(SYS_gettid));
            const char byte = '.';
            (void)!write(full.writeEnd, &byte, 1);
        });
        long seen = -1;
        waitUntil([&] {
            const BlockedCall call = blockedCall(getpid(), writer);
            if (call.number != -1 &&
                call.firstArgument == static_cast<unsigned long>(full.writeEnd)) {
                seen = call.number;
            }
            return seen != -1;
        });
        char room[4096];
        (void)!read(full.readEnd, room, sizeof room);
        blocked.join();
        return seen;
    }();
    return number;
}

// The thread of the process blocked in a write to the descriptor, once there is one; 0
// when none is within the bound.
pid_t threadBlockedInWrite(pid_t pid, int descriptor) {
    const long write = writeAsProcShowsIt();
    pid_t found = 0;
    waitUntil([&] {
        for (pid_t thread : threadsOf(pid)) {
            const BlockedCall call = blockedCall(pid, thread);
            if (call.number == write &&
                call.firstArgument == static_cast<unsigned long>(descriptor)) {
                found = thread;
                return true;
            }
        }
        return false;
    });
    return found;
}

bool sendToThread(pid_t pid, pid_t thread, int signalNumber) {
    return syscall(SYS_tgkill, pid, thread, signalNumber) == 0;
}

// A fault while standard error is held up by a failed write's report, which keeps its
// lock: in a handler on the same thread (its report must not wait for itself), or on
// another thread that never lets go (its report waits a second, then writes all the
// same). The run ends with the fault's status and the terminal's mode given back.
TEST(ProcessorFaults, FaultWhileAReportHoldsStandardErrorStillEndsTheRun) {
    const struct {
        const char* fault;
        bool reportOnTheMainThread;
    } cases[] = {
        {"null-while-reporting", true},
        {"null-while-another-thread-reports", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
        ASSERT_GE(full, 0);
        Pipe errors;
        const std::size_t filler = fillPipe(errors.writeEnd);
        PtyOptions options;
        options.arguments = {c.fault};
        options.standardOutput = full;
        options.standardError = errors.writeEnd;
        PtySession session(FAULTING_PROGRAM, options);
        close(full);
        errors.closeWrite();
        ASSERT_TRUE(session.started()) << session.failure();

        const pid_t reporter = threadBlockedInWrite(session.pid(), STDERR_FILENO);
        ASSERT_NE(reporter, 0) << "no report was held up on standard error";
        EXPECT_EQ(reporter == session.pid(), c.reportOnTheMainThread);
        // On the main thread the program's handler faults on top of the report; on
        // another thread it holds that thread for good, and the main thread then faults.
        // Either way the report held up never goes on: the signal is handled before the
        // reporting thread runs any further, however soon the pipe below is drained.
        ASSERT_TRUE(sendToThread(session.pid(), reporter, SIGUSR1)) << std::strerror(errno);
        if (!c.reportOnTheMainThread) {
            ASSERT_TRUE(sendToThread(session.pid(), session.pid(), SIGUSR2))
                << std::strerror(errno);
        }

        const std::string written = readAll(errors.readEnd, 30s);
        const auto status = session.waitForExit(30s);
        ASSERT_TRUE(status.has_value()) << "still running: the fault's report waits for ever";
        EXPECT_EQ(*status, (ExitStatus{true, 157}));
        ASSERT_GE(written.size(), filler);
        const std::vector<std::string> lines = splitCrLfLines(written.substr(filler));
        const std::string messageLine =
            "zolvex: severe (157): Program Exception - access violation";
        const auto message = std::find(lines.begin(), lines.end(), messageLine);
        ASSERT_NE(message, lines.end()) << written.substr(filler);
        ASSERT_NE(message + 1, lines.end());
        EXPECT_EQ(message[1], tracebackHeader);
        EXPECT_EQ(session.terminalMode(), session.initialTerminalMode());
    }
}

// Sets the program counter of a stopped tracee.
bool setProgramCounter(pid_t pid, std::uintptr_t address) {
    user_regs_struct registers{};
    iovec room{&registers, sizeof registers};
    if (ptrace(PTRACE_GETREGSET, pid, NT_PRSTATUS, &room) != 0) return false;
#if defined(__x86_64__)
    registers.rip = address;
#else
    registers.pc = address;
#endif
    return ptrace(PTRACE_SETREGSET, pid, NT_PRSTATUS, &room) == 0;
}

// Makes the processor fault in a running program at a point of its own code: the main
// thread is traced until the end of its next ioctl with the request, where it is sent on
// to an address at which nothing is mapped, and let go. False when the program cannot be
// traced, or makes its next thousand system calls without that ioctl.
bool faultAfterNextIoctl(pid_t pid, unsigned long request, std::uintptr_t unmapped) {
    if (ptrace(PTRACE_SEIZE, pid, 0, PTRACE_O_TRACESYSGOOD) != 0) return false;
    int status = 0;
    if (ptrace(PTRACE_INTERRUPT, pid, 0, 0) != 0 || waitpid(pid, &status, __WALL) != pid) {
        return false;
    }
    bool inTheCall = false;
    int passOn = 0;  // a signal the program was about to get
    for (int stops = 0; stops < 2000 && ptrace(PTRACE_SYSCALL, pid, 0, passOn) == 0 &&
                        waitpid(pid, &status, __WALL) == pid && WIFSTOPPED(status);
         ++stops) {
        passOn = 0;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            if (status >> 16 == 0) passOn = WSTOPSIG(status);
            continue;
        }
        __ptrace_syscall_info call{};
        if (ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof call, &call) <= 0) return false;
        if (call.op == PTRACE_SYSCALL_INFO_ENTRY) {
            inTheCall = call.entry.nr == SYS_ioctl && call.entry.args[1] == request;
        } else if (call.op == PTRACE_SYSCALL_INFO_EXIT && inTheCall) {
            const bool sent = setProgramCounter(pid, unmapped);
            return ptrace(PTRACE_DETACH, pid, 0, 0) == 0 && sent;
        }
    }
    return false;
}

// Every look of the wait reads the terminal's mode (TCGETS) under the lock that covers
// every change of the mode, and that lock blocks every signal but the processor's: a fault
// right there is reported as any other, and its end gives the terminal's mode back
// although the lock is still held, by the faulting thread itself.
TEST(ProcessorFaults, FaultWhileTheWaitHoldsTheTerminalModeLockIsReported) {
    if (underUserModeEmulator()) GTEST_SKIP() << "the emulator cannot be traced";
    PtyOptions options;
    options.setUpChild = [] { limitResource(RLIMIT_CORE, 0); };
    PipedSession run(rootsUnderTest(ROOTS_PROGRAM), options);
    ASSERT_TRUE(run.session.started()) << run.session.failure();
    ASSERT_TRUE(waitUntil([&] {
        return run.session.terminalMode() != run.session.initialTerminalMode();
    })) << "no wait for a key";

    ASSERT_TRUE(faultAfterNextIoctl(run.session.pid(), TCGETS, 0x10)) << std::strerror(errno);
    const auto status = run.session.waitForExit(30s);
    const std::vector<std::string> lines = splitCrLfLines(readAll(run.errors.readEnd, 30s));
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, (ExitStatus{true, 157}));
    EXPECT_EQ(run.session.terminalMode(), run.session.initialTerminalMode());
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "zolvex: severe (157): Program Exception - access violation");
    EXPECT_EQ(lines[1], tracebackHeader);
}

// The number /proc shows for a thread's pause in a poll of nothing, as a report waiting for
// standard error's lock pauses between its looks; learnt once, as writeAsProcShowsIt
// learns the write's.
long sleepAsProcShowsIt() {
    static const long number = [] {
        std::atomic<bool> done{false};
        std::atomic<pid_t> sleeper{0};
        std::thread sleeping([&] {
            sleeper = static_cast<pid_t>(syscall(SYS_gettid));
            while (!done) poll(nullptr, 0, 1);
        });
        long seen = -1;
        waitUntil([&] {
            if (sleeper != 0) seen = blockedCall(getpid(), sleeper).number;
            return seen != -1;
        });
        done = true;
        sleeping.join();
        return seen;
    }();
    return number;
}

// Another thread's report, held up on standard error only for a while, holds its lock: a
// fault's report waits for it to end and writes after it, its message line included. The
// other report is held in its write to a full pipe; the fault comes once it is; the test
// reads the pipe once the fault's report is seen waiting.
TEST(ProcessorFaults, FaultReportWaitsForAnotherThreadsReportToEnd) {
    const std::string otherMessage = "zolvex: error (200): program aborting due to control-C event";
    const std::string faultMessage = "zolvex: severe (157): Program Exception - access violation";
    // The fault's report waits a bounded time, which the test cannot stretch: a run in
    // which the test first sees it writing, not waiting, is not judged, and is made again.
    // A report that does not wait is never seen waiting, so it fails however often.
    for (int run = 0; run < 3; ++run) {
        Pipe errors;
        const std::size_t filler = fillPipe(errors.writeEnd);
        PtyOptions options;
        options.arguments = {"null-after-another-threads-error"};
        options.standardError = errors.writeEnd;
        PtySession session(FAULTING_PROGRAM, options);
        errors.closeWrite();
        ASSERT_TRUE(session.started()) << session.failure();
        const pid_t main = session.pid();

        const pid_t other = threadBlockedInWrite(main, STDERR_FILENO);
        ASSERT_NE(other, 0) << "no report was held up on standard error";
        ASSERT_NE(other, main);
        ASSERT_TRUE(sendToThread(main, main, SIGUSR2)) << std::strerror(errno);
        bool waiting = false, writing = false;
        ASSERT_TRUE(waitUntil([&] {
            const BlockedCall call = blockedCall(main, main);
            waiting = call.number == sleepAsProcShowsIt();
            writing = call.number == writeAsProcShowsIt() &&
                      call.firstArgument == static_cast<unsigned long>(STDERR_FILENO);
            return waiting || writing;
        })) << "the fault's report neither waits nor writes";

        const std::string written = readAll(errors.readEnd, 30s);
        const auto status = session.waitForExit(30s);
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(*status, (ExitStatus{true, 157}));
        if (!waiting) continue;

        ASSERT_GE(written.size(), filler);
        const std::vector<std::string> lines = splitCrLfLines(written.substr(filler));
        ASSERT_GE(lines.size(), 5u) << written.substr(filler);
        // The other report whole, its message line and traceback, then the fault's.
        EXPECT_EQ(lines[0], otherMessage);
        EXPECT_EQ(lines[1], tracebackHeader);
        std::size_t next = 2;
        while (next < lines.size() && isTracebackRow(lines[next])) ++next;
        ASSERT_LT(next + 1, lines.size()) << written.substr(filler);
        EXPECT_EQ(lines[next], faultMessage);
        EXPECT_EQ(lines[next + 1], tracebackHeader);
        return;
    }
    FAIL() << "the fault's report was seen writing before it was seen waiting, in every run";
}

// The report of a fault faults in turn: the faulting thread's stack or program counter
// points nowhere, so its stack walk reads memory that is not there. The message line is
// out before the walk starts; the walk ends where it faulted, with the rows found before,
// and the traceback ends abnormally. The run ends with the first fault's number, the
// terminal's mode given back. A fault nested in the same kind of fault (SIGSEGV in the
// walk of a SIGSEGV's report) must reach the handler as well as one of another kind.
TEST(ProcessorFaults, FaultInTheStackWalkEndsTheTracebackAbnormally) {
#if !defined(__x86_64__) && !defined(__aarch64__)
    GTEST_SKIP() << "the broken stack pointer is set up on x86-64 and AArch64 only";
#endif
    const struct {
        const char* fault;
        int message;
        const char* messageLine;
        const char* firstRow;  // nullptr: the faulting program's, in the announced routine
    } cases[] = {
        {"null-with-broken-stack-pointer", 157,
         "zolvex: severe (157): Program Exception - access violation", nullptr},
        {"illegal-with-broken-stack-pointer", 159,
         "zolvex: severe (159): Program Exception - illegal instruction", nullptr},
        {"broken-program-counter", 157,
         "zolvex: severe (157): Program Exception - access violation",
         "                   00000010  Unknown               Unknown  Unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        PtyOptions options;
        options.arguments = {c.fault};
        options.setUpChild = [] { limitResource(RLIMIT_CORE, 0); };
        Pipe errors;
        options.standardError = errors.writeEnd;
        PtySession session(FAULTING_PROGRAM, options);
        errors.closeWrite();
        ASSERT_TRUE(session.started()) << session.failure();
        const auto status = session.waitForExit(30s);
        const std::string report = readAll(errors.readEnd, 30s);
        ASSERT_TRUE(status.has_value()) << "still running after a fault inside the report";
        EXPECT_EQ(*status, (ExitStatus{true, c.message}));

        const std::vector<std::string> lines = splitCrLfLines(report);
        ASSERT_GE(lines.size(), 5u) << report;
        EXPECT_EQ(lines[0], c.messageLine);
        EXPECT_EQ(lines[1], tracebackHeader);
        for (std::size_t i = 2; i + 2 < lines.size(); ++i) {
            EXPECT_TRUE(isTracebackRow(lines[i])) << lines[i];
        }
        if (c.firstRow != nullptr) {
            EXPECT_EQ(lines[2], c.firstRow);
        } else {
            EXPECT_EQ(lines[2].substr(0, 19), "faulting_program   ");
            expectInRoutine(lines[2], announcedRoutine(session));
        }
        EXPECT_EQ(lines[lines.size() - 2], "");
        EXPECT_EQ(lines.back(), abnormalEnd);
        EXPECT_EQ(report.substr(report.size() - 2), "\r\n");
        EXPECT_EQ(session.terminalMode(), session.initialTerminalMode());
    }
}

// A call to code outside every module: into the heap, or to a value that is no address.
// The row of that frame has an empty Image and keeps its columns: its address in eight
// digits where it fits, eight asterisks where it is wider. (An x86-64 processor that
// faults on the call itself, not at its target, starts the traceback in the program.)
TEST(ProcessorFaults, FrameOutsideEveryModuleKeepsTheColumns) {
    const char* const faults[] = {
        "heap-program-counter",
#if UINTPTR_MAX > 0xFFFFFFFF
        "non-canonical-program-counter",
#endif
    };
    for (const char* fault : faults) {
        SCOPED_TRACE(fault);
        Pipe errors;
        PtyOptions options;
        options.arguments = {fault};
        options.standardError = errors.writeEnd;
        options.setUpChild = [] { limitResource(RLIMIT_CORE, 0); };
        PtySession session(FAULTING_PROGRAM, options);
        errors.closeWrite();
        ASSERT_TRUE(session.started()) << session.failure();
        const unsigned long code = announcedRoutine(session);
        ASSERT_NE(code, 0u) << "the program announced no code";
        const auto status = session.waitForExit(30s);
        const std::string report = readAll(errors.readEnd, 30s);
        ASSERT_TRUE(status.has_value());
        ASSERT_TRUE(status->exited) << report;
        EXPECT_TRUE(status->code == 157 || status->code == 159) << report;

        const std::vector<std::string> lines = splitCrLfLines(report);
        ASSERT_GE(lines.size(), 3u) << report;
        EXPECT_EQ(lines[1], tracebackHeader);
        std::size_t rows = 2;
        while (rows < lines.size() && isTracebackRow(lines[rows])) ++rows;
        EXPECT_TRUE(rows == lines.size() || (rows + 2 == lines.size() && lines[rows].empty() &&
                                             lines[rows + 1] == abnormalEnd))
            << report;
        if (lines[2].substr(0, 19) == "faulting_program   ") continue;
        char pc[9] = "********";
        if (code <= 0xFFFFFFFF) std::snprintf(pc, sizeof pc, "%08lX", code);
        EXPECT_EQ(lines[2], std::string(19, ' ') + pc + "  Unknown               Unknown  Unknown");
    }
}

// A copy of a program under another file name, in a folder of its own that goes with it.
class RenamedProgram {
  public:
    RenamedProgram(const std::string& program, const std::string& name) {
        std::string folder = (std::filesystem::temp_directory_path() / "roots-name-XXXXXX");
        if (mkdtemp(folder.data()) == nullptr) return;
        folder_ = folder;
        path_ = folder_ / name;
        std::error_code error;
        if (!std::filesystem::copy_file(program, path_, error)) path_.clear();
    }
    ~RenamedProgram() {
        std::error_code error;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, error);
    }
    RenamedProgram(const RenamedProgram&) = delete;
    RenamedProgram& operator=(const RenamedProgram&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path folder_, path_;
};

// A program file name with a line end and a terminal's control sequence in it (cp roots
// $'ro\nots\e]0;X\a'): in the Image column each byte outside printable ASCII shows as
// '?', so no row is split, every row keeps its columns, and nothing reaches the terminal
// but printable text and line ends.
TEST(ProcessorFaults, UnprintableBytesOfTheProgramsNameShowAsQuestionMarks) {
    const RenamedProgram renamed(FAULTING_PROGRAM, "ro\nots\x1b]0;X\a");
    ASSERT_FALSE(renamed.path().empty()) << "no copy of the program";
    PtyOptions options;
    options.arguments = {"null"};
    PipedSession run(renamed.path(), options);
    ASSERT_TRUE(run.session.started()) << run.session.failure();
    const auto status = run.session.waitForExit(30s);
    const std::string report = readAll(run.errors.readEnd, 30s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, (ExitStatus{true, 157}));

    for (std::size_t i = 0; i < report.size(); ++i) {
        if (report.compare(i, 2, "\r\n") == 0) {
            ++i;
            continue;
        }
        const auto byte = static_cast<unsigned char>(report[i]);
        EXPECT_TRUE(byte >= 0x20 && byte <= 0x7E) << "byte " << int(byte) << " at " << i;
    }
    const std::vector<std::string> lines = splitCrLfLines(report);
    ASSERT_GE(lines.size(), 3u) << report;
    EXPECT_EQ(lines[0], "zolvex: severe (157): Program Exception - access violation");
    EXPECT_EQ(lines[1], tracebackHeader);
    for (std::size_t i = 2; i < lines.size(); ++i)
        EXPECT_TRUE(isTracebackRow(lines[i])) << lines[i];
    EXPECT_EQ(lines[2].substr(0, 19), "ro?ots?]0;X?       ");
}

// A system-call filter refuses the alternate signal stack: the program says at start-up
// that a stack overflow cannot be reported; other faults still are.
TEST(ProcessorFaults, WithoutAnAlternateStackItSaysSoAtStartUp) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer needs an alternate stack of its own at start-up";
#endif
    if (underUserModeEmulator()) GTEST_SKIP() << "the emulator refuses a system-call filter";
    const std::string warning = std::string("zolvex: a stack overflow cannot be reported, ") +
                                "no alternate signal stack: " + std::strerror(ENOMEM);
    const struct {
        const char* fault;
        ExitStatus status;
        const char* messageLine;  // after the warning; nullptr: no report at all
    } cases[] = {
        {"null", {true, 157}, "zolvex: severe (157): Program Exception - access violation"},
        {"stack", {false, SIGSEGV}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        PtyOptions options;
        options.arguments = {c.fault};
        options.setUpChild = [] {
            limitResource(RLIMIT_CORE, 0);
            failSystemCall(SYS_sigaltstack, ENOMEM);
        };
        PipedSession run(FAULTING_PROGRAM, options);
        ASSERT_TRUE(run.session.started()) << run.session.failure();
        const auto status = run.session.waitForExit(30s);
        const std::vector<std::string> lines = splitCrLfLines(readAll(run.errors.readEnd, 30s));
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(*status, c.status);
        ASSERT_GE(lines.size(), 1u);
        EXPECT_EQ(lines[0], warning);
        if (c.messageLine != nullptr) {
            ASSERT_GE(lines.size(), 3u);
            EXPECT_EQ(lines[1], c.messageLine);
            EXPECT_EQ(lines[2], tracebackHeader);
        } else {
            EXPECT_EQ(lines.size(), 1u);
        }
    }
}

}  // namespace
}  // namespace zolvex::testing
