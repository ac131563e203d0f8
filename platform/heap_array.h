// Arrays on the C heap, for the run-time's few buffers that outgrow their fixed size. A
// heap that has no memory left answers with a null pointer that the caller reports; the
// run-time is built without C++ exceptions, and the library's operator new would bring
// the throwing and terminating machinery into the program only to turn that answer into
// an exception.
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

// `count` elements, left as the heap gives them for the caller to fill; null when the
// heap has no memory for them.
template <typename T>
HeapArray<T> allocateHeapArray(std::size_t count) {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "the elements are neither constructed nor destroyed");
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(T)) return nullptr;
    return HeapArray<T>(static_cast<T*>(std::malloc(count * sizeof(T))));
}

// An array of `count` elements for one call: as a local, its first inPlace elements lie
// on the stack, and a larger count takes the heap. When the heap has none, the inPlace
// elements serve, and size() says so: a caller that reads a backlog into it reads the
// oldest part of it all the same.
template <typename T, std::size_t inPlace>
class StackOrHeapArray {
  public:
    explicit StackOrHeapArray(std::size_t count) : size_(count) {
        if (count <= inPlace) return;
        onHeap_ = allocateHeapArray<T>(count);
        if (onHeap_) {
            elements_ = onHeap_.get();
        } else {
            size_ = inPlace;
        }
    }
    StackOrHeapArray(const StackOrHeapArray&) = delete;
    StackOrHeapArray& operator=(const StackOrHeapArray&) = delete;

    T* data() { return elements_; }
    std::size_t size() const { return size_; }

  private:
    T stackElements_[inPlace];
    HeapArray<T> onHeap_;
    T* elements_ = stackElements_;
    std::size_t size_;
};

}  // namespace zolvex::platform
