// A mutual-exclusion lock of the platform's own (a POSIX mutex, a Windows slim
// reader/writer lock), so that the run-time needs no thread support from the C++ library.
// Not safe in a signal handler: the locks on a handler's paths are atomics (the
// standard-error lock, the terminal-mode lock).
#pragma once

#include <cstddef>

namespace zolvex::platform {

class Lock {
  public:
    // Both platforms' unlocked state is all zero bytes (PTHREAD_MUTEX_INITIALIZER,
    // SRWLOCK_INIT), so a Lock is ready before any code runs: one defined at namespace
    // scope is constinit, whatever runs at start-up uses it. It holds no resource, so
    // nothing destroys it while another thread may still hold it.
    constexpr Lock() = default;
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    // Waits while another thread holds it. Not recursive: the holder must not take it
    // again.
    void lock();
    void unlock();

  private:
    // The platform's own lock object, kept opaque so that no system header reaches the
    // layers above (space for a glibc mutex on every target, with space to spare).
    static constexpr std::size_t storageSize = 64;
    alignas(8) unsigned char storage_[storageSize] = {};
};

// Holds a Lock for a scope.
class LockHold {
  public:
    explicit LockHold(Lock& lock) : lock_(lock) { lock_.lock(); }
    ~LockHold() { lock_.unlock(); }
    LockHold(const LockHold&) = delete;
    LockHold& operator=(const LockHold&) = delete;

  private:
    Lock& lock_;
};

}  // namespace zolvex::platform
