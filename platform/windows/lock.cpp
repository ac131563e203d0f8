// The platform's lock on Windows: a slim reader/writer lock, taken exclusively.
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

void Lock::unlock() {
    ReleaseSRWLockExclusive(&lockIn(storage_));
}

}  // namespace zolvex::platform
