// The calling thread's stack on Linux, from the kernel's list of the process's mappings
// (/proc/self/maps), read with read(2) into a buffer on the stack. The C library's own
// reader of the list (pthread_getattr_np) would bring stdio and its formatted input into
// the static program for this one address.
//
// The mapping that holds the caller's frame is its stack. A created thread's stack is a
// mapping of its own, fixed in size, with the guard below it: its lowest address is the
// mapping's. The main thread's mapping (the kernel names it "[stack]") grows down as it is
// touched, as far as RLIMIT_STACK below its top allows and no farther than the end of the
// mapping below it: its lowest address is the higher of the two.
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <string_view>

#include "platform/posix/beyond_posix.h"

namespace zolvex::platform::posix {
namespace {

// "7ffd5c1e0000-7ffd5c201000 rw-p 00000000 00:00 0                          [stack]"
struct Mapping {
    std::uintptr_t first = 0, end = 0;
    bool isMainStack = false;
};

bool parseMapping(std::string_view line, Mapping& mapping) {
    const char* const lineEnd = line.data() + line.size();
    const auto first = std::from_chars(line.data(), lineEnd, mapping.first, 16);
    if (first.ec != std::errc{} || first.ptr == lineEnd || *first.ptr != '-') return false;
    const auto end = std::from_chars(first.ptr + 1, lineEnd, mapping.end, 16);
    if (end.ec != std::errc{} || mapping.end <= mapping.first) return false;
    // The name, when there is one, follows the permissions, the offset, the device and
    // the inode, and the padding after them.
    std::string_view rest(end.ptr, static_cast<std::size_t>(lineEnd - end.ptr));
    for (int field = 0; field < 4; ++field) {
        rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
        rest.remove_prefix(std::min(rest.find(' '), rest.size()));
    }
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    mapping.isMainStack = rest == "[stack]";
    return true;
}

// The lines of a file, one at a time. A line longer than the buffer keeps its beginning,
// which holds the addresses; the rest of it is skipped.
class LineReader {
  public:
    explicit LineReader(int descriptor) : descriptor_(descriptor) {}

    // The next line without its '\n'; false at the end of the file or on a read error.
    bool next(std::string_view& line) {
        for (;;) {
            const std::size_t pending = filled_ - start_;
            const char* const begin = buffer_ + start_;
            const auto* newline = static_cast<const char*>(memchr(begin, '\n', pending));
            if (newline != nullptr) {
                const auto length = static_cast<std::size_t>(newline - begin);
                start_ += length + 1;
                if (skippingRest_) {
                    skippingRest_ = false;
                    continue;
                }
                line = {begin, length};
                return true;
            }
            if (ended_) {
                start_ = filled_;
                if (pending == 0 || skippingRest_) return false;
                line = {begin, pending};
                return true;
            }
            if (pending == sizeof buffer_) {
                start_ = filled_;
                if (skippingRest_) continue;
                skippingRest_ = true;
                line = {begin, pending};
                return true;
            }
            memmove(buffer_, begin, pending);
            start_ = 0;
            filled_ = pending;
            if (!fill()) return false;
        }
    }

  private:
    bool fill() {
        for (;;) {
            const ssize_t got = read(descriptor_, buffer_ + filled_, sizeof buffer_ - filled_);
            if (got > 0) {
                filled_ += static_cast<std::size_t>(got);
                return true;
            }
            if (got == 0) {
                ended_ = true;
                return true;
            }
            if (errno != EINTR) return false;
        }
    }

    int descriptor_;
    char buffer_[4096];
    std::size_t start_ = 0, filled_ = 0;
    bool ended_ = false;
    bool skippingRest_ = false;
};

// The mapping that holds the address, and where the mapping below it ends (0: none).
bool findMapping(std::uintptr_t address, Mapping& holding, std::uintptr_t& endBelow) {
    int descriptor;
    do {
        descriptor = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) return false;
    LineReader lines(descriptor);
    std::string_view line;
    Mapping mapping;
    bool found = false;
    endBelow = 0;
    while (!found && lines.next(line)) {
        if (!parseMapping(line, mapping)) continue;
        if (address < mapping.first) break;  // the list is in address order
        if (address < mapping.end) {
            holding = mapping;
            found = true;
        } else {
            endBelow = mapping.end;
        }
    }
    close(descriptor);
    return found;
}

// How far below its top the main thread's stack may grow; 0: without limit.
std::uintptr_t stackSizeLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
    return static_cast<std::uintptr_t>(limit.rlim_cur);
}

}  // namespace

std::uintptr_t lowestStackAddress() {
    const auto frame = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    Mapping stack;
    std::uintptr_t endBelow = 0;
    if (!findMapping(frame, stack, endBelow)) return 0;
    if (!stack.isMainStack) return stack.first;
    // 8 MiB below its top, say, unless another mapping is nearer; never above the pages
    // it holds already (a limit lowered after the stack grew stops it where it is).
    const std::uintptr_t limit = stackSizeLimit();
    const std::uintptr_t reach =
        limit != 0 && limit < stack.end ? std::max(stack.end - limit, endBelow) : endBelow;
    return std::min(reach, stack.first);
}

}  // namespace zolvex::platform::posix
