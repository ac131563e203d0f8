// The standard-error lock: held for the whole of one report, its message lines and its
// traceback, so that two reports never interleave on standard error.
#pragma once

namespace zolvex::run_control {

// Holds the lock for a scope. A processor fault's report is made in a signal handler:
// it may neither wait for its own thread, which the fault may have stopped in the middle
// of a report, nor wait for ever for a thread that may never let go, so it waits a
// bounded time and then writes all the same. The lock is an atomic, with the platform's
// clock and thread identity: all of it is safe in a signal handler.
class StandardErrorHold {
  public:
    // Waits for the lock; a fault report waits at most a second, and not at all when its
    // own thread holds the lock, and then goes on without it.
    explicit StandardErrorHold(bool forFaultReport);
    ~StandardErrorHold();
    StandardErrorHold(const StandardErrorHold&) = delete;
    StandardErrorHold& operator=(const StandardErrorHold&) = delete;

  private:
    bool held_;
};

}  // namespace zolvex::run_control
