// The platform-independent part of reading a whole file: how much is read,
// what the first block is checked for, and what the count read must match.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

#include "files/file_io.h"
#include "files/large_buffer.h"

namespace velmora {

/// Reads at most `count` bytes into the pointer and returns how many it
/// read, 0 at the end of the file; throws CleanupError when it cannot.
using ReadSome = std::function<std::size_t(char*, std::size_t)>;

/// Reads a file that was `size` bytes long when opened: at most size + 1
/// bytes, so that one that grows shows it without being read on. Where text
/// is expected, the first block is checked before the rest is read.
[[nodiscard]] ByteBuffer read_bounded(const std::filesystem::path& file, std::uint64_t size, Expected expected,
                                      const ReadSome& read_some);

/// Refuses a read whose file changed while it was read or that ended short
/// of the size; `count` is how many bytes were read.
void require_whole_read(const std::filesystem::path& file, const FileIdentity& before, const FileIdentity& after,
                        std::size_t count);

}  // namespace velmora
