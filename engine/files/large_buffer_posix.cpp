#include <sys/mman.h>

#include <cstdlib>

#include "files/large_buffer.h"

namespace velmora {

namespace {
// Below this, the ordinary heap serves as well.
constexpr std::size_t kLarge = 4 * 1024 * 1024;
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

}  // namespace velmora
