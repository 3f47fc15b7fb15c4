// A file read and its content cleaned, nothing written yet: the first two
// steps of the per-file operation, shared by the rewrite, its preview and
// its undo.
#pragma once

#include <filesystem>
#include <variant>

#include "file_cleaning.h"
#include "files/file_failure.h"
#include "files/file_io.h"
#include "refusal.h"
#include "velmora/engine.h"

namespace velmora {

/// Why a step on a file stopped: its content was refused, or the file layer failed.
using Stopped = std::variant<Refusal, FileFailure>;

/// What the user is told of it, naming the file.
[[nodiscard]] CleanupError stopped_message(const std::filesystem::path& file, const Stopped& stopped);

struct CleanedFile {
    FileContent original;
    CleanedBytes cleaned;

    /// Cleaning changes the file's bytes: it is to be written.
    [[nodiscard]] bool changes_bytes() const { return cleaned.bytes != original.bytes; }
};

/// Reads the file and cleans its content with this program's settings.
[[nodiscard]] std::variant<CleanedFile, Stopped> read_and_clean(const std::filesystem::path& file);

}  // namespace velmora
