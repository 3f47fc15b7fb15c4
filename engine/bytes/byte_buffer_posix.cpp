#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "bytes/byte_buffer.h"

namespace velmora {

namespace {
// Below this, the ordinary heap serves as well.
constexpr std::size_t kLarge = 4 * 1024 * 1024;
// The largest huge page a buffer is given; a boundary of it is one of any smaller.
constexpr std::uintptr_t kHugePage = 2 * 1024 * 1024;
}  // namespace

void* allocate_large(std::size_t bytes)
{
    if (bytes < kLarge) {
        if (void* memory = std::malloc(bytes)) return memory;
        throw std::bad_alloc();
    }
    void* memory = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    ::madvise(memory, bytes, MADV_HUGEPAGE);  // a hint: without huge pages all still works
#endif
    return memory;
}

void release_large(void* memory, std::size_t bytes) noexcept
{
    if (bytes < kLarge) {
        std::free(memory);
    } else {
        ::munmap(memory, bytes);
    }
}

void expect_to_hold(ByteBuffer& buffer, std::size_t expected) noexcept
{
#ifdef MADV_NOHUGEPAGE
    // Only a buffer of its own mapping, which starts where its bytes do.
    const std::size_t allocated = buffer.capacity() + 1;
    const auto start = reinterpret_cast<std::uintptr_t>(buffer.data());
    if (allocated < kLarge || start % 4096 != 0 || expected >= allocated) return;
    // From the last huge-page boundary at or before the expected end.
    const std::uintptr_t from = std::max(start, (start + expected) / kHugePage * kHugePage);
    ::madvise(reinterpret_cast<void*>(from), start + allocated - from, MADV_NOHUGEPAGE);  // a hint
#else
    static_cast<void>(buffer);
    static_cast<void>(expected);
#endif
}

}  // namespace velmora
