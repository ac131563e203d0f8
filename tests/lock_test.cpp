// The platform's lock: ready with no code run (its storage starts all zero, which must be
// the system's unlocked mutex), and it keeps threads apart.
#include "platform/lock.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstring>
#include <thread>
#include <vector>

namespace zolvex::platform {
namespace {

TEST(Lock, ZeroBytesAreTheUnlockedMutex) {
    const pthread_mutex_t unlocked = PTHREAD_MUTEX_INITIALIZER;
    unsigned char zeros[sizeof unlocked] = {};
    EXPECT_EQ(std::memcmp(&unlocked, zeros, sizeof unlocked), 0);
}

constinit Lock sharedLock;
long sharedCount = 0;  // changed only under sharedLock

TEST(Lock, KeepsThreadsApart) {
    constexpr int threadCount = 4;
    constexpr long rounds = 200000;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([] {
            for (long i = 0; i < rounds; ++i) {
                LockHold hold(sharedLock);
                const long seen = sharedCount;
                sharedCount = seen + 1;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(sharedCount, threadCount * rounds);
}

}  // namespace
}  // namespace zolvex::platform
