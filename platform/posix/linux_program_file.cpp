// The program's own file on Linux: the link /proc/self/exe, or, without /proc, the name
// it was started by as glibc keeps it.
#include <errno.h>
#include <string.h>
#include <unistd.h>

#include "platform/posix/beyond_posix.h"

namespace zolvex::platform::posix {

void programFilePath(char* room, std::size_t size) {
    const ssize_t length = readlink("/proc/self/exe", room, size - 1);
    if (length > 0) {
        room[length] = '\0';
        return;
    }
    const std::size_t nameLength = strnlen(program_invocation_short_name, size - 1);
    memcpy(room, program_invocation_short_name, nameLength);
    room[nameLength] = '\0';
}

}  // namespace zolvex::platform::posix
