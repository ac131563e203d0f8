// The descriptions of errno values on Linux. glibc 2.32 and later hands out its own table
// (strerrordesc_np), which reads no locale and allocates nothing; an older or another C
// library has only strerror_r, which may do both.
#include <string.h>

#include "platform/posix/beyond_posix.h"

namespace zolvex::platform::posix {

const char* systemErrorDescription(int errorCode) {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 32))
    return strerrordesc_np(errorCode);
#else
    static thread_local char room[256];
    if (strerror_r(errorCode, room, sizeof room) != 0) return nullptr;
    return room;
#endif
}

}  // namespace zolvex::platform::posix
