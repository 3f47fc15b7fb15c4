// A file's bytes to its cleaned bytes, with no file system involved.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "files/large_buffer.h"

namespace velmora {

struct CleanedBytes {
    std::string encoding;  // what the bytes were read and are written in
    ByteBuffer bytes;      // the whole cleaned file
    // The readings under which cleaning gives exactly these bytes: the one
    // that stood, or every plausible reading when they agreed.
    std::vector<std::string> agreeing;
    // The plausible readings disagreed, and the system's own code page, one
    // of them, decided: `encoding` is that one.
    bool decided_by_system = false;
};

/// Chooses the encoding, decodes, cleans and encodes the file's bytes,
/// refusing what cannot be cleaned without changing characters the rules do
/// not touch, or where the plausible readings of the bytes disagree on what
/// cleaning makes of them. `file` names the file in messages. Throws CleanupError.
[[nodiscard]] CleanedBytes clean_file_bytes(std::string_view bytes, const std::filesystem::path& file);

/// The same, with the whole text of every reading decoded at once rather than
/// a line at a time: slower and larger, and kept to check the other against.
[[nodiscard]] CleanedBytes clean_file_bytes_as_whole_text(std::string_view bytes, const std::filesystem::path& file);

}  // namespace velmora
