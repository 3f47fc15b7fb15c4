// Byte buffers the size of a whole file. Touching fresh memory, a page at a
// time, can cost more than reading the file into it; where the system offers
// huge pages for large buffers they are asked for, which makes that cost small.
#pragma once

#include <cstddef>
#include <new>
#include <string>

namespace velmora {

/// Memory for one large buffer; throws std::bad_alloc when there is none.
[[nodiscard]] void* allocate_large(std::size_t bytes);
void release_large(void* memory, std::size_t bytes) noexcept;

template <class T>
struct LargeBufferAllocator {
    using value_type = T;

    LargeBufferAllocator() = default;
    template <class U>
    constexpr LargeBufferAllocator(const LargeBufferAllocator<U>&) noexcept  // NOLINT: allocators convert implicitly
    {
    }

    [[nodiscard]] T* allocate(std::size_t count) { return static_cast<T*>(allocate_large(count * sizeof(T))); }
    void deallocate(T* memory, std::size_t count) noexcept { release_large(memory, count * sizeof(T)); }

    friend constexpr bool operator==(const LargeBufferAllocator&, const LargeBufferAllocator&) { return true; }
};

/// A whole file's bytes.
using ByteBuffer = std::basic_string<char, std::char_traits<char>, LargeBufferAllocator<char>>;

}  // namespace velmora
