// Putting the cleaned bytes over the file they came from, or leaving it as it was.
#pragma once

#include <filesystem>
#include <string_view>

#include "file_io.h"

namespace velmora {

/// Overwrites the file, which held `original` when it was read, with
/// `replacement` in place: the same file keeps its owner, permissions, hard
/// links and link targets. Refuses, writing nothing, when the file is no
/// longer the one read. If writing fails, the original bytes are put back; if
/// that fails too, they are saved to a new file beside it. Throws CleanupError
/// on any failure, naming what was done.
void rewrite_file_in_place(const std::filesystem::path& file, const FileContent& original,
                           std::string_view replacement);

/// The same on a file already opened for writing.
void rewrite_opened_file(const std::filesystem::path& file, OpenedFile& target, const FileContent& original,
                         std::string_view replacement);

}  // namespace velmora
