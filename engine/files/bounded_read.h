// The platform-independent part of reading a whole file: how much is read,
// what the first block is checked for, and what the count read must match.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <variant>

#include "files/file_failure.h"
#include "files/file_io.h"
#include "bytes/byte_buffer.h"

namespace velmora {

/// Enough of a file's start to tell text from an image, a video or a document at once.
inline constexpr std::size_t kFirstBlock = 64 * 1024;

/// A NUL byte in a file's first block, which text never holds unless it
/// begins with a UTF-16 or UTF-32 byte-order mark: the file is no text.
[[nodiscard]] std::optional<FileFailure> binary_start(std::string_view first_block);

/// Reads at most `count` bytes into the pointer and returns how many it
/// read, 0 at the end of the file, or the system's words when it cannot.
using ReadSome = std::function<std::variant<std::size_t, SystemErrorText>(char*, std::size_t)>;

/// The identity of the file read, as it is now.
using Status = std::function<OrFailure<FileIdentity>()>;

/// Reads the whole of a file through `read_some`: at most its size when
/// opened (told by `status`) plus one byte, so that one that grows shows it
/// without being read on. Where text is expected, the first block is checked
/// before the rest is read. Refused when the file changed while it was read
/// (`status` is asked again) or the read ended short of its size.
[[nodiscard]] OrFailure<FileContent> read_whole(const Status& status, Expected expected, const ReadSome& read_some);

}  // namespace velmora
