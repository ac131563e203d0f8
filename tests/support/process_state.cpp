/*
 * Reads the state of a running process and its threads from /proc so tests can wait for it: the
 * state letter, processor ticks, counts of voluntary switches, the current system call, pending
 * signal masks, children and open descriptors. Each reader gives a marker value (-1, '?', empty or
 * false) once the files are gone. waitUntil polls every 2 ms until a deadline. RunMark, SleepMark
 * and SignalMark record readings when they are built and later compare fresh readings against
 * them, so a mark must be taken before the event it judges.
 */
#include "tests/support/process_state.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <sstream>
#include <string>

namespace zolvex::testing {
namespace {

std::string procPath(pid_t pid, const std::string& rest = "") {
    return "/proc/" + std::to_string(pid) + rest;
}

// The whole of a /proc file; empty once the process has gone, whenever it goes.
std::string readWhole(const std::string& path) {
    std::string text;
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return text;
    char buffer[4096];
    for (ssize_t got; (got = read(file, buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    close(file);
    return text;
}

// The fields of a stat file after the command name, which may hold blanks of its own:
// [0] is the state, [11] utime, [12] stime.
std::vector<std::string> statFields(const std::string& path) {
    const std::string text = readWhole(path);
    // The last ") " ends the command name even when the name itself holds ") ", because nothing
    // after the name contains a parenthesis.
    const std::size_t afterName = text.rfind(") ");
    std::vector<std::string> fields;
    if (afterName == std::string::npos) return fields;
    std::istringstream rest(text.substr(afterName + 2));
    for (std::string field; rest >> field;) fields.push_back(field);
    return fields;
}

long threadTicks(pid_t pid, pid_t thread) {
    const auto fields = statFields(procPath(pid, "/task/" + std::to_string(thread) + "/stat"));
    // Index 11 is utime and 12 is stime, because index 0 is the third stat field, the state. A
    // shorter line, or none, gives -1.
    if (fields.size() < 13) return -1;
    return std::stol(fields[11]) + std::stol(fields[12]);
}

long mainThreadTicks(pid_t pid) {
    return threadTicks(pid, pid);
}

std::vector<pid_t> threadsOf(pid_t pid) {
    std::vector<pid_t> threads;
    DIR* tasks = opendir(procPath(pid, "/task").c_str());
    if (tasks == nullptr) return threads;
    while (const dirent* entry = readdir(tasks)) {
        // Skips "." and ".."; every other task entry is a thread id.
        if (entry->d_name[0] != '.')
            threads.push_back(static_cast<pid_t>(std::atol(entry->d_name)));
    }
    closedir(tasks);
    return threads;
}

// "SigPnd:\t0000000000000000" -> true when the mask of that line is all zeros.
bool nothingPending(const std::string& status, const std::string& line) {
    const std::size_t at = status.find(line + ":");
    if (at == std::string::npos) return false;
    // Parses the token after "SigPnd:", e.g. "0000000000000200" has a non-zero digit and gives
    // false; a missing line also gives false.
    std::istringstream mask(status.substr(at + line.size() + 1));
    std::string bits;
    mask >> bits;
    return !bits.empty() && bits.find_first_not_of('0') == std::string::npos;
}

std::string threadFile(pid_t pid, pid_t thread, const char* name) {
    return procPath(pid, "/task/" + std::to_string(thread) + "/" + name);
}

// The number of the system call the thread is blocked in; -1 while it runs.
long systemCallOf(pid_t pid, pid_t thread) {
    std::istringstream call(readWhole(threadFile(pid, thread, "syscall")));
    long number = -1;
    // Text that does not start with a number, or a file that could not be read, gives -1.
    return (call >> number) ? number : -1;
}

// How many times the thread has blocked: a thread that waits for signals blocks once
// more for each it takes.
long voluntarySwitches(pid_t pid, pid_t thread) {
    const std::string status = readWhole(threadFile(pid, thread, "status"));
    const std::string field = "voluntary_ctxt_switches:";
    // The leading newline keeps the search from matching inside "nonvoluntary_ctxt_switches:";
    // atol skips the tab after the colon.
    const std::size_t at = status.find("\n" + field);
    return at == std::string::npos ? -1 : std::atol(status.c_str() + at + 1 + field.size());
}

bool nothingPendingIn(pid_t pid) {
    const std::vector<pid_t> threads = threadsOf(pid);
    // A process with no readable threads, such as one that has gone, counts as not settled.
    if (threads.empty()) return false;
    for (pid_t thread : threads) {
        const std::string status = readWhole(threadFile(pid, thread, "status"));
        // Both the thread's own pending set and the set shared by the process must be empty, on
        // every thread.
        if (!nothingPending(status, "SigPnd") || !nothingPending(status, "ShdPnd")) return false;
    }
    return true;
}

}  // namespace

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    // The condition is checked at least once, even with a zero bound; the result is false only
    // when the deadline passes while it is still false.
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        usleep(2000);
    }
    return true;
}

char processState(pid_t pid) {
    const auto fields = statFields(procPath(pid, "/stat"));
    return fields.empty() ? '?' : fields[0][0];
}

char processState(pid_t pid, pid_t thread) {
    const auto fields = statFields(threadFile(pid, thread, "stat"));
    return fields.empty() ? '?' : fields[0][0];
}

std::vector<pid_t> childrenOf(pid_t parent) {
    // Lists only the children of the main thread, as its children file gives them.
    std::istringstream list(
        readWhole(procPath(parent, "/task/" + std::to_string(parent) + "/children")));
    std::vector<pid_t> children;
    for (pid_t child; list >> child;) children.push_back(child);
    return children;
}

pid_t childOf(pid_t parent, std::chrono::milliseconds bound) {
    pid_t child = -1;
    waitUntil(
        [&] {
            const auto children = childrenOf(parent);
            // Takes the first listed child once there is any; -1 stays if none shows up before the
            // bound.
            if (!children.empty()) child = children.front();
            return child > 0;
        },
        bound);
    return child;
}

std::size_t threadCount(pid_t pid) {
    return threadsOf(pid).size();
}

bool hasDescriptor(pid_t pid, int descriptor) {
    std::error_code error;
    // The error_code overload reports an unreadable path as false instead of throwing.
    return std::filesystem::exists(procPath(pid, "/fd/" + std::to_string(descriptor)), error);
}

bool hasTtyOpen(pid_t pid) {
    DIR* descriptors = opendir(procPath(pid, "/fd").c_str());
    if (descriptors == nullptr) return false;
    bool found = false;
    while (const dirent* entry = readdir(descriptors)) {
        char target[64] = {};
        const std::string link = procPath(pid, std::string("/fd/") + entry->d_name);
        // "." and ".." are not links, so readlink fails on them and they add nothing; only an
        // exact "/dev/tty" counts, not "/dev/tty1" or "/dev/pts/N".
        const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
        found |= length > 0 && std::string(target, static_cast<std::size_t>(length)) == "/dev/tty";
    }
    closedir(descriptors);
    return found;
}

RunMark::RunMark(pid_t pid) : pid_(pid), ticksAtMark_(mainThreadTicks(pid)) {}

bool RunMark::ranOnFor(long ticks, std::chrono::milliseconds bound) const {
    // A mark taken after the process was gone holds -1 and never reports a run.
    if (ticksAtMark_ < 0) return false;
    bool ran = false;
    waitUntil(
        [&] {
            const char state = processState(pid_);
            // A process that is gone, a zombie or stopped ends the wait early with ran still
            // false. Otherwise, e.g. with a mark at 100 and ticks 3, the wait succeeds once the
            // main thread reaches 103.
            if (state == '?' || state == 'Z' || state == 'T' || state == 't') return true;
            ran = mainThreadTicks(pid_) >= ticksAtMark_ + ticks;
            return ran;
        },
        bound);
    return ran;
}

SleepMark::SleepMark(pid_t pid, pid_t thread, std::chrono::milliseconds bound)
    : pid_(pid), thread_(thread) {
    waitUntil(
        [&] {
            if (processState(pid, thread) != 'S') return false;
            const long wakeUps = voluntarySwitches(pid, thread);
            const long ticks = threadTicks(pid, thread);
            // Asleep after the readings too, not woken between: they are of one sleep.
            if (processState(pid, thread) != 'S' || voluntarySwitches(pid, thread) != wakeUps ||
                wakeUps < 0 || ticks < 0) {
                return false;
            }
            wakeUps_ = wakeUps;
            ticks_ = ticks;
            return true;
        },
        bound);
}

bool SleepMark::sleptThrough() const {
    return asleep() && processState(pid_, thread_) == 'S' &&
           voluntarySwitches(pid_, thread_) == wakeUps_ && threadTicks(pid_, thread_) == ticks_;
}

void runForTicks(long ticks) {
    // With 100 ticks a second, a tick is 10,000,000 ns, so runForTicks(3) spins until the thread
    // has used 30 ms of processor time. Time spent preempted does not count, because the clock is
    // the thread's own.
    const long nanosecondsPerTick = 1000000000L / sysconf(_SC_CLK_TCK);
    const auto ranFor = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return now.tv_sec * 1000000000L + now.tv_nsec;
    };
    const long start = ranFor();
    while (ranFor() - start < ticks * nanosecondsPerTick) {
    }
}

bool otherThreadsAsleep(pid_t pid, std::chrono::milliseconds bound) {
    return waitUntil(
        [&] {
            const std::vector<pid_t> threads = threadsOf(pid);
            for (pid_t thread : threads) {
                // The main thread is exempt; a process with only its main thread passes at once.
                if (thread != pid && processState(pid, thread) != 'S') return false;
            }
            // An empty list means the process is gone, and that keeps the wait going until the
            // bound.
            return !threads.empty();
        },
        bound);
}

SignalMark::SignalMark(pid_t pid) : pid_(pid) {
    // A thread just started may not have reached its wait yet.
    waitUntil([&] {
        // Each try starts afresh, so a retry does not add the same threads twice.
        threads_.clear();
        for (pid_t thread : threadsOf(pid)) {
            if (thread == pid) continue;
            const char state = processState(pid, thread);
            // Any other thread that is still running makes the whole reading wait for a later try.
            if (state != 'S' && state != 'T') return false;
            threads_.push_back({thread, voluntarySwitches(pid, thread), systemCallOf(pid, thread)});
        }
        return true;
    });
}

bool SignalMark::dealtWith(std::chrono::milliseconds bound) const {
    return waitUntil(
        [&] {
            // With no other threads marked, only the pending check decides.
            bool anyBack = threads_.empty();
            for (const ThreadMark& mark : threads_) {
                // Threads whose switch count has not grown since the mark have not woken and are
                // passed over.
                if (voluntarySwitches(pid_, mark.thread) <= mark.wakeUps) continue;
                if (processState(pid_, mark.thread) != 'S') return false;
                // At least one woken thread must be back in the system call it was blocked in at
                // the mark.
                anyBack |= systemCallOf(pid_, mark.thread) == mark.systemCall;
            }
            return anyBack && nothingPendingIn(pid_);
        },
        bound);
}

}  // namespace zolvex::testing
