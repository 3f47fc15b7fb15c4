// Whole-file reads and the in-place rewrite of a user's file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace velmora {

/// Reads the whole file; throws CleanupError when it cannot be opened or read.
[[nodiscard]] std::string read_file_bytes(const std::filesystem::path& file);

/// Overwrites the file, which holds `original`, with `replacement` in place:
/// the same file keeps its owner, permissions, hard links and link targets.
/// The new bytes are flushed to disk. If writing fails, `original` is put
/// back and CleanupError is thrown; if the file cannot be opened for
/// writing, it is not touched.
void rewrite_file_in_place(const std::filesystem::path& file, std::string_view original,
                           std::string_view replacement);

}  // namespace velmora
