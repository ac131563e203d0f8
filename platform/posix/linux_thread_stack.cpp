// The calling thread's stack on Linux: glibc's attributes of a running thread
// (pthread_getattr_np), which know the main thread's stack as well as a created one's.
#include <pthread.h>

#include "platform/posix/system_specific.h"

namespace zolvex::platform::posix {

std::uintptr_t lowestStackAddress() {
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
    void* address = nullptr;
    std::size_t size = 0;
    const int result = pthread_attr_getstack(&attributes, &address, &size);
    pthread_attr_destroy(&attributes);
    return result == 0 ? reinterpret_cast<std::uintptr_t>(address) : 0;
}

}  // namespace zolvex::platform::posix
