// What a test sees of a running program from outside, through /proc: the process states
// that order a test's steps (a child started, a descriptor opened, a signal handled, a
// busy wait that has gone on looking), each awaited within a bound.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <vector>

namespace zolvex::testing {

using namespace std::chrono_literals;

// Checks the condition until it holds or the bound passes. True when it held.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound = 30s);

// The state letter of /proc/PID/stat ('R', 'S', 'T' stopped, 'Z'); '?' when it is gone.
char processState(pid_t pid);
// The same for one of its threads.
char processState(pid_t pid, pid_t thread);

// The children of a process, oldest first.
std::vector<pid_t> childrenOf(pid_t parent);
// Waits for a process's first child to exist; -1 when none comes within the bound.
pid_t childOf(pid_t parent, std::chrono::milliseconds bound = 30s);

std::size_t threadCount(pid_t pid);
bool hasDescriptor(pid_t pid, int descriptor);
// True when the process holds a descriptor that it opened on /dev/tty, as the keystroke
// wait does when it begins (an emulator's own descriptors never are).
bool hasTtyOpen(pid_t pid);

// Marks how much processor time the process's main thread has had so far. A program
// that polls without a pause and has had several clock ticks more since the mark has
// looked again and again after it: what it would do on seeing something, it has done.
class RunMark {
  public:
    explicit RunMark(pid_t pid);
    // True once the main thread has run `ticks` clock ticks past the mark; false when the
    // process ends, stops or the bound passes first.
    bool ranOnFor(long ticks = 3, std::chrono::milliseconds bound = 30s) const;

  private:
    pid_t pid_;
    long ticksAtMark_;
};

// Marks a thread that sleeps: its count of waits and its processor time. A thread that
// looks again and again, with or without a pause between its looks, wakes up each time
// and so adds to its count; one that waits for an event without looking does not.
class SleepMark {
  public:
    // Taken once the thread is asleep; asleep() is false if it never was within the bound.
    SleepMark(pid_t pid, pid_t thread, std::chrono::milliseconds bound = 30s);
    bool asleep() const { return wakeUps_ >= 0; }
    // True when the thread has slept through since the mark: asleep still, not woken once,
    // no processor time taken.
    bool sleptThrough() const;

  private:
    pid_t pid_, thread_;
    long wakeUps_ = -1;
    long ticks_ = -1;
};

// Lets the calling thread run until it has had `ticks` clock ticks of processor time: a
// span in which any process that looks again and again looks many times, and gets at
// least some of the processor on any machine, however busy.
void runForTicks(long ticks);

// True once every thread of the process but the main one is asleep (a thread that
// receives signals, waiting for the next): a stop from then on finds it in its wait.
bool otherThreadsAsleep(pid_t pid, std::chrono::milliseconds bound = 30s);

// Marks what the process's other threads (the thread that receives its signals) have
// done so far. A signal sent or a key typed after the mark has been dealt with once every
// thread that woke since is asleep again, one of them in the system call it slept in at
// the mark (the signal thread back in its wait), and no signal is pending: whatever they
// do with the signal, they have done. An emulator's own threads may sleep elsewhere.
class SignalMark {
  public:
    // Taken while every other thread is asleep, or stopped in its sleep.
    explicit SignalMark(pid_t pid);
    // For a process without other threads: once no signal is pending, since its
    // handlers run on the main thread as the signal is delivered.
    bool dealtWith(std::chrono::milliseconds bound = 30s) const;

  private:
    struct ThreadMark {
        pid_t thread;
        long wakeUps;     // its count of waits
        long systemCall;  // the call it waits in
    };
    pid_t pid_;
    std::vector<ThreadMark> threads_;
};

}  // namespace zolvex::testing
