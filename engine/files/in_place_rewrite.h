// Putting the cleaned bytes over the file they came from, or leaving it as it was.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "files/file_failure.h"
#include "files/file_io.h"

namespace velmora {

/// Overwrites the file, which held `original` when it was read, with
/// `replacement` in place: the same file keeps its owner, permissions, hard
/// links and link targets. A flushed copy of the original bytes lies beside
/// the file (beside the file a link leads to) until it holds all of its new
/// bytes (or all of its old ones again), flushed. Refuses, writing nothing, when the copy cannot be made or
/// the file is no longer the one read. If writing fails, the original bytes
/// are put back. On any failure, says what the file holds and names any
/// copy that stays; once rewritten, names the copy when only it could not be
/// removed from beside the file.
[[nodiscard]] OrFailure<Rewritten> rewrite_file_in_place(const std::filesystem::path& file,
                                                         const FileContent& original, std::string_view replacement);

}  // namespace velmora
