// The platform's lock on POSIX: a mutex of the default kind, in the Lock's zeroed storage.
#include <pthread.h>
#include <stdlib.h>

#include <new>

#include "platform/lock.h"

namespace zolvex::platform {
namespace {

pthread_mutex_t* mutexIn(unsigned char* storage) {
    return std::launder(reinterpret_cast<pthread_mutex_t*>(storage));
}

}  // namespace

// Either fails only when the storage no longer holds a mutex: nothing could be kept
// apart any more, so the process stops.
void Lock::lock() {
    static_assert(sizeof(pthread_mutex_t) <= storageSize && alignof(pthread_mutex_t) <= 8);
    if (pthread_mutex_lock(mutexIn(storage_)) != 0) abort();
}

void Lock::unlock() {
    if (pthread_mutex_unlock(mutexIn(storage_)) != 0) abort();
}

}  // namespace zolvex::platform
