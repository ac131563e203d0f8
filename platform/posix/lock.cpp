// The platform's lock on POSIX: an error-checking mutex, so that a thread that tries a
// lock it holds itself is refused rather than deadlocked or let in.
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
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_ERRORCHECK);
    pthread_mutex_init(new (storage_) pthread_mutex_t, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

Lock::~Lock() {
    pthread_mutex_destroy(&mutexIn(storage_));
}

void Lock::lock() {
    pthread_mutex_lock(&mutexIn(storage_));
}

bool Lock::tryLock() {
    return pthread_mutex_trylock(&mutexIn(storage_)) == 0;
}

void Lock::unlock() {
    pthread_mutex_unlock(&mutexIn(storage_));
}

}  // namespace zolvex::platform
