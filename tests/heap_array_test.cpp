// The run-time's arrays on the heap and on the stack, as its requests meet the heap (the
// program is linked with --wrap=malloc): a request of the run-time's own that the heap
// cannot serve gets a null pointer, and a backlog larger than the stack's part is read as
// far as that part reaches.
#include "platform/heap_array.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

namespace {
bool heapHasNoMemory = false;
int heapRequests = 0;
}  // namespace

extern "C" void* __real_malloc(std::size_t size);
extern "C" void* __wrap_malloc(std::size_t size) {
    ++heapRequests;
    return heapHasNoMemory ? nullptr : __real_malloc(size);
}

namespace zolvex::platform {
namespace {

struct Record {
    std::uint32_t fields[5];
};

constexpr std::size_t onStack = 64;

constexpr std::size_t beyondTheAddressSpace = std::numeric_limits<std::size_t>::max();

TEST(StackOrHeapArray, TakesTheHeapOnlyBeyondTheStackAndFallsBackToIt) {
    const struct {
        std::size_t count;
        bool heapHasMemory;
        std::size_t expectedSize;
        int expectedHeapRequests;
        bool expectedOnHeap;
    } cases[] = {
        // clang-format off
        {1,                     true,  1,   0, false},
        {64,                    true,  64,  0, false},
        {64,                    false, 64,  0, false},
        {65,                    true,  65,  1, true},
        {65,                    false, 64,  1, false},
        {300,                   true,  300, 1, true},
        {300,                   false, 64,  1, false},
        {beyondTheAddressSpace, true,  64,  0, false},  // refused without asking
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + (c.heapHasMemory ? "" : ", the heap has none"));
        heapHasNoMemory = !c.heapHasMemory;
        heapRequests = 0;
        StackOrHeapArray<Record, onStack> records(c.count);
        const int requests = heapRequests;
        heapHasNoMemory = false;
        EXPECT_EQ(records.size(), c.expectedSize);
        EXPECT_EQ(requests, c.expectedHeapRequests);
        // Every element it says it has can be written, on the stack or on the heap.
        for (std::size_t i = 0; i < records.size(); ++i)
            records.data()[i] = Record{{1, 2, 3, 4, 5}};
        const auto* first = reinterpret_cast<const unsigned char*>(records.data());
        const auto* self = reinterpret_cast<const unsigned char*>(&records);
        const bool onItsStackPart = first >= self && first < self + sizeof records;
        EXPECT_EQ(!onItsStackPart, c.expectedOnHeap);
    }
}

}  // namespace
}  // namespace zolvex::platform
