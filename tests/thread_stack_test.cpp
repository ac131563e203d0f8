// The lowest address of the calling thread's stack, held against the C library's own
// attributes of the running thread (pthread_getattr_np) and the kernel's list of mappings.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cinttypes>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/posix/beyond_posix.h"

namespace zolvex::platform::posix {
namespace {

constexpr std::size_t kibibyte = 1024;
constexpr std::size_t mebibyte = 1024 * kibibyte;

// The C library's lowest address of the calling thread's stack.
std::uintptr_t lowestByTheAttributes() {
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
    void* address = nullptr;
    std::size_t size = 0;
    const int result = pthread_attr_getstack(&attributes, &address, &size);
    pthread_attr_destroy(&attributes);
    return result == 0 ? reinterpret_cast<std::uintptr_t>(address) : 0;
}

// The first address of the main thread's stack mapping as the kernel lists it now.
std::uintptr_t mainStackMappingStart() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::uintptr_t first = 0, end = 0;
        if (line.ends_with(" [stack]") &&
            std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR, &first, &end) == 2) {
            return first;
        }
    }
    return 0;
}

// RLIMIT_STACK's soft limit for the life of the object; not set when the hard limit is lower.
class StackLimit {
  public:
    explicit StackLimit(rlim_t softLimit) {
        getrlimit(RLIMIT_STACK, &saved_);
        rlimit changed = saved_;
        changed.rlim_cur = softLimit;
        set_ = setrlimit(RLIMIT_STACK, &changed) == 0;
    }
    ~StackLimit() { setrlimit(RLIMIT_STACK, &saved_); }
    StackLimit(const StackLimit&) = delete;
    StackLimit& operator=(const StackLimit&) = delete;
    bool set() const { return set_; }

  private:
    rlimit saved_{};
    bool set_ = false;
};

std::uintptr_t frameAddress() {
    return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
}

// 8 MiB (the usual limit) and 64 MiB end within the gap below the stack; without a
// limit the stack may grow down to the mapping below it.
TEST(ThreadStack, MainThreadReachesItsLimitOrTheMappingBelow) {
    const struct {
        const char* name;
        rlim_t softLimit;
    } cases[] = {
        {"512 KiB", 512 * kibibyte},
        {"8 MiB", 8 * mebibyte},
        {"64 MiB", 64 * mebibyte},
        {"no limit", RLIM_INFINITY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StackLimit limit(c.softLimit);
        if (!limit.set()) continue;  // above the hard limit: not to be had here
        const std::uintptr_t lowest = lowestStackAddress();
        const std::uintptr_t expected = lowestByTheAttributes();
        ASSERT_NE(expected, 0u);
        EXPECT_EQ(lowest, expected) << std::hex << lowest << " " << expected;
        EXPECT_LT(lowest, frameAddress());
    }
}

// A limit lowered below what the stack already holds stops its growth there: its
// lowest address is the lowest of the pages it has.
TEST(ThreadStack, LimitBelowWhatTheMainStackHoldsLeavesItWhereItIs) {
    const std::uintptr_t mapped = mainStackMappingStart();
    ASSERT_NE(mapped, 0u);
    std::uintptr_t lowest = 0;
    {
        StackLimit limit(16 * kibibyte);  // the kernel sets up 128 KiB or more at exec
        ASSERT_TRUE(limit.set());
        lowest = lowestStackAddress();
    }
    EXPECT_EQ(lowest, mapped) << std::hex << lowest << " " << mapped;
}

// A file mapped from a folder so deep that its line in the list of mappings is longer
// than a page; removed with its folders at the end.
class DeeplyNamedMapping {
  public:
    DeeplyNamedMapping() {
        char base[] = "/tmp/thread_stack_test.XXXXXX";
        if (mkdtemp(base) == nullptr) return;
        std::string path = base;
        folders_.push_back(path);
        const std::string component(200, 'd');
        while (path.size() + 2 * (component.size() + 1) < PATH_MAX) {
            path += "/" + component;
            if (mkdir(path.c_str(), 0700) != 0) return;
            folders_.push_back(path);
        }
        file_ = path + "/" + component;
        const int descriptor = open(file_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (descriptor < 0) return;
        if (ftruncate(descriptor, 4096) == 0) {
            mapped_ = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE, descriptor, 0);
        }
        close(descriptor);
    }
    ~DeeplyNamedMapping() {
        if (mapped_ != MAP_FAILED) munmap(mapped_, 4096);
        if (!file_.empty()) unlink(file_.c_str());
        for (auto folder = folders_.rbegin(); folder != folders_.rend(); ++folder) {
            rmdir(folder->c_str());
        }
    }
    DeeplyNamedMapping(const DeeplyNamedMapping&) = delete;
    DeeplyNamedMapping& operator=(const DeeplyNamedMapping&) = delete;
    bool mapped() const { return mapped_ != MAP_FAILED; }
    std::size_t nameLength() const { return file_.size(); }

  private:
    std::vector<std::string> folders_;
    std::string file_;
    void* mapped_ = MAP_FAILED;
};

// Mappings lie below the stack, so their lines come first; one longer than any buffer
// for a line hides nothing after it.
TEST(ThreadStack, OverlongLineBeforeTheStackHidesNothing) {
    DeeplyNamedMapping mapping;
    ASSERT_TRUE(mapping.mapped());
    ASSERT_GT(mapping.nameLength(), 4000u);
    const std::uintptr_t expected = lowestByTheAttributes();
    ASSERT_NE(expected, 0u);
    EXPECT_EQ(lowestStackAddress(), expected);
}

struct ThreadResult {
    std::uintptr_t lowest = 0;
    std::uintptr_t expected = 0;
    std::uintptr_t frame = 0;
};

void* measureInThread(void* argument) {
    auto& result = *static_cast<ThreadResult*>(argument);
    result.lowest = lowestStackAddress();
    result.expected = lowestByTheAttributes();
    result.frame = frameAddress();
    return nullptr;
}

// A created thread's stack is a mapping of its own, of the size it was created with.
TEST(ThreadStack, CreatedThreadStackIsItsOwnMapping) {
    const struct {
        const char* name;
        std::size_t stackSize;  // 0: the default
    } cases[] = {
        {"default size", 0},
        {"256 KiB", 256 * kibibyte},
        {"4 MiB", 4 * mebibyte},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pthread_attr_t attributes;
        ASSERT_EQ(pthread_attr_init(&attributes), 0);
        if (c.stackSize != 0) {
            ASSERT_EQ(pthread_attr_setstacksize(&attributes, c.stackSize), 0);
        }
        ThreadResult result;
        pthread_t thread;
        ASSERT_EQ(pthread_create(&thread, &attributes, measureInThread, &result), 0);
        ASSERT_EQ(pthread_join(thread, nullptr), 0);
        pthread_attr_destroy(&attributes);
        ASSERT_NE(result.expected, 0u);
        EXPECT_EQ(result.lowest, result.expected)
            << std::hex << result.lowest << " " << result.expected;
        EXPECT_LT(result.lowest, result.frame);
    }
}

}  // namespace
}  // namespace zolvex::platform::posix
