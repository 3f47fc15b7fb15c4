// A copy of a file's original bytes, made beside it (beside the file a link
// leads to) before the file is overwritten and removed once the file holds
// all its new bytes or all its old ones again: no failure, kill or power cut
// can lose both.
#pragma once

#include <cstddef>
#include <filesystem>
#include <limits>
#include <optional>
#include <string_view>

#include "files/file_failure.h"
#include "files/file_io.h"

namespace velmora {

struct OriginalCopy {
    std::filesystem::path name;  // where it lies
};

/// The name of the n-th candidate (from 1) for the copy of `file`:
/// book.brl gives book.original.brl, then book.original-2.brl, … The stem,
/// never the extension, is cut so that the name has at most `longest` units
/// of a native path; none when not even one character of it fits.
[[nodiscard]] std::optional<std::filesystem::path> original_copy_name(
    const std::filesystem::path& file, int attempt, std::size_t longest = std::numeric_limits<std::size_t>::max());

/// Writes the content (the original bytes, or the opened file's content
/// copied), flushed, to the first free candidate name beside the
/// opened file (the file itself, every link followed), never over anything
/// that exists; refused when it cannot. `file` is the path it was opened by.
[[nodiscard]] OrFailure<OriginalCopy> save_original_copy(const std::filesystem::path& file, OpenedFile& opened,
                                                         const NewFileContent& content);

/// Removes the copy, for a file that holds its original bytes: `refusal`,
/// with the copy left when it stays.
[[nodiscard]] FileFailure without_copy(const OriginalCopy& copy, FileFailure refusal);

/// Removes the copy, for a file that holds its new bytes: the copy when it
/// stays, which is no failure, for the file is cleaned.
[[nodiscard]] Rewritten remove_original_copy(const OriginalCopy& copy);

}  // namespace velmora
