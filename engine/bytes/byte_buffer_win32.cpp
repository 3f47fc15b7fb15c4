#include <cstdlib>

#include "bytes/byte_buffer.h"

namespace velmora {

// Windows gives large pages only to accounts with a special privilege: the
// ordinary heap it is.
void* allocate_large(std::size_t bytes)
{
    if (void* memory = std::malloc(bytes)) return memory;
    throw std::bad_alloc();
}

void release_large(void* memory, std::size_t) noexcept { std::free(memory); }

void expect_to_hold(ByteBuffer&, std::size_t) noexcept {}

}  // namespace velmora
