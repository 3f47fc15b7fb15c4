// A copy of a document's original bytes, when its own file could not be restored.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "file_io.h"

namespace velmora {

struct RescueOutcome {
    std::optional<std::filesystem::path> saved_as;  // the new file holding the bytes
    SystemErrorText error;                           // why none could be made
};

/// The name of the n-th candidate (from 1) for the copy of `file`:
/// book.brl gives book.original.brl, then book.original-2.brl, …
[[nodiscard]] std::filesystem::path rescue_copy_name(const std::filesystem::path& file, int attempt);

/// Writes the bytes to the first free candidate name beside the file,
/// never replacing anything that exists.
[[nodiscard]] RescueOutcome save_rescue_copy(const std::filesystem::path& file, std::string_view bytes);

}  // namespace velmora
