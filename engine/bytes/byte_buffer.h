// The engine's byte buffers: file content, text and output. Touching fresh memory, a page at a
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

/// For a buffer reserved with room to spare past the size it is expected to
/// reach: that room is taken a small page at a time, so that a buffer ending
/// a little past the expected size holds no huge page it barely uses.
void expect_to_hold(ByteBuffer& buffer, std::size_t expected) noexcept;

/// Reserves room for the bytes a buffer is expected to reach and an eighth
/// more, so that a little more (page separators, line ends) costs no copy.
inline void reserve_for(ByteBuffer& buffer, std::size_t expected)
{
    buffer.reserve(expected + expected / 8);
    expect_to_hold(buffer, expected);
}

}  // namespace velmora
