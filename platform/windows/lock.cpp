// The platform's lock on Windows: a slim reader/writer lock, taken exclusively, in the
// Lock's zeroed storage.
#include <windows.h>

#include <new>

#include "platform/lock.h"

namespace zolvex::platform {
namespace {

SRWLOCK* lockIn(unsigned char* storage) {
    return std::launder(reinterpret_cast<SRWLOCK*>(storage));
}

}  // namespace

void Lock::lock() {
    static_assert(sizeof(SRWLOCK) <= storageSize && alignof(SRWLOCK) <= 8);
    AcquireSRWLockExclusive(lockIn(storage_));
}

void Lock::unlock() {
    ReleaseSRWLockExclusive(lockIn(storage_));
}

}  // namespace zolvex::platform
