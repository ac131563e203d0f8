// The platform's lock on POSIX: a mutex of the default kind.
#include <pthread.h>

#include <new>

#include "platform/lock.h"

namespace zolvex::platform {
namespace {

pthread_mutex_t& mutexIn(unsigned char* storage) {
    return *std::launder(reinterpret_cast<pthread_mutex_t*>(storage));
}

}  // namespace

Lock::Lock() {
    static_assert(sizeof(pthread_mutex_t) <= storageSize && alignof(pthread_mutex_t) <= 8);
    pthread_mutex_init(new (storage_) pthread_mutex_t, nullptr);
}

Lock::~Lock() {
    pthread_mutex_destroy(&mutexIn(storage_));
}

void Lock::lock() {
    pthread_mutex_lock(&mutexIn(storage_));
}

void Lock::unlock() {
    pthread_mutex_unlock(&mutexIn(storage_));
}

}  // namespace zolvex::platform
