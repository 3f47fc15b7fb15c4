// Whole-file reads and the in-place rewrite of a user's file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "large_buffer.h"

namespace velmora {

/// What tells the file that was read from any other: if any of it differs
/// when the file is opened for writing, another program has been at it.
struct FileIdentity {
    std::uint64_t volume = 0;    // device; volume serial number on Windows
    std::uint64_t index = 0;     // inode; file index on Windows
    std::uint64_t size = 0;
    std::int64_t modified = 0;   // last write, in the system's finest unit

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

/// A file's bytes and the identity of the file they were read from.
struct FileContent {
    ByteBuffer bytes;
    FileIdentity identity;
};

/// Reads the whole file; throws CleanupError when it cannot be opened or read.
/// On Windows other programs cannot write to it while it is being read.
[[nodiscard]] FileContent read_file(const std::filesystem::path& file);

/// The system's words for a failed call, as valid UTF-8.
using SystemErrorText = std::string;

/// A file opened for writing, as the rewrite needs it.
class OpenedFile {
public:
    virtual ~OpenedFile() = default;
    /// The identity of the file now open, to compare with the one read.
    [[nodiscard]] virtual FileIdentity identity() const = 0;
    /// Writes the bytes from the start, cuts the file to their length and
    /// flushes it to disk; the system's error text when any of that fails.
    [[nodiscard]] virtual std::optional<SystemErrorText> replace_content(std::string_view bytes) = 0;
};

/// Opens an existing file for writing without truncating it, holding other
/// writers off where the system can. Throws CleanupError when it cannot.
[[nodiscard]] std::unique_ptr<OpenedFile> open_for_rewrite(const std::filesystem::path& file);

/// Outcome of creating a new file that must not replace anything.
struct NewFileResult {
    bool name_taken = false;                // something already has that name
    std::optional<SystemErrorText> error;   // any other failure
};

/// Creates a new file holding the bytes, flushed to disk; never opens one that exists.
[[nodiscard]] NewFileResult create_new_file(const std::filesystem::path& file, std::string_view bytes);

}  // namespace velmora
