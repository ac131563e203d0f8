// A warning on standard error: the same on every platform.
#include <algorithm>
#include <cstring>

#include "platform/standard_error.h"

namespace zolvex::platform {

void warnOnStandardError(const char* whatIsLost, int errorCode) {
    char description[256];
    const std::size_t describedLength = describeError(errorCode, description, sizeof description);
    const char* const parts[] = {"zolvex: ", whatIsLost, ": ", description};
    const std::size_t partLengths[] = {8, std::strlen(whatIsLost), 2, describedLength};

    constexpr char lineEnd[] = "\r\n";
    char line[512];
    const std::size_t bodyRoom = sizeof line - (sizeof lineEnd - 1);
    std::size_t length = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t taken = std::min(partLengths[i], bodyRoom - length);
        std::memcpy(line + length, parts[i], taken);
        length += taken;
    }
    std::memcpy(line + length, lineEnd, sizeof lineEnd - 1);
    writeStandardError(line, length + sizeof lineEnd - 1);
}

}  // namespace zolvex::platform
