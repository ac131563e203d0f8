// The platform's lock on Windows: a slim reader/writer lock, taken exclusively. It is not
// recursive, so a thread that tries a lock it holds itself is refused.
#include <windows.h>

#include <new>

#include "platform/lock.h"

namespace zolvex::platform {
namespace {

SRWLOCK& lockIn(unsigned char* storage) {
    return *std::launder(reinterpret_cast<SRWLOCK*>(storage));
}

}  // namespace

Lock::Lock() {
    static_assert(sizeof(SRWLOCK) <= storageSize && alignof(SRWLOCK) <= 8);
    InitializeSRWLock(new (storage_) SRWLOCK);
}

Lock::~Lock() = default;  // an SRWLOCK holds no resource

void Lock::lock() {
    AcquireSRWLockExclusive(&lockIn(storage_));
}

bool Lock::tryLock() {
    return TryAcquireSRWLockExclusive(&lockIn(storage_)) != 0;
}

void Lock::unlock() {
    ReleaseSRWLockExclusive(&lockIn(storage_));
}

}  // namespace zolvex::platform
