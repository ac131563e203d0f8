// Arrays on the C heap, for the run-time's few buffers that outgrow their fixed room. A
// heap with no room answers with a null pointer that the caller reports; the run-time is
// built without C++ exceptions, and the library's operator new would bring the throwing
// and terminating machinery into the program only to turn that answer into an
// exception.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <limits>
#include <memory>
#include <type_traits>

namespace zolvex::platform {

struct FreeToHeap {
    void operator()(void* storage) const { std::free(storage); }
};

template <typename T>
using HeapArray = std::unique_ptr<T[], FreeToHeap>;

// Room for `count` elements, left as the heap gives them for the caller to fill; null
// when the heap has none.
template <typename T>
HeapArray<T> allocateHeapArray(std::size_t count) {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "the elements are neither constructed nor destroyed");
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(T)) return nullptr;
    return HeapArray<T>(static_cast<T*>(std::malloc(count * sizeof(T))));
}

}  // namespace zolvex::platform
