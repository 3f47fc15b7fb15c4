// A file's bytes to its cleaned bytes, with no file system involved.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "large_buffer.h"

namespace velmora {

struct CleanedBytes {
    std::string encoding;  // what the bytes were read and are written in
    ByteBuffer bytes;      // the whole cleaned file
};

/// Chooses the encoding, decodes, cleans and encodes the file's bytes,
/// refusing what cannot be cleaned without changing characters the rules do
/// not touch. `file` names the file in messages. Throws CleanupError.
[[nodiscard]] CleanedBytes clean_file_bytes(std::string_view bytes, const std::filesystem::path& file);

}  // namespace velmora
