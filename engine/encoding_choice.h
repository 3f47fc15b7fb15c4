// Which encoding a file's bytes are read in. The bytes decide where they can,
// since the detector's guess is only a guess: a byte-order mark, or valid
// UTF-8, outranks it; the detector is asked only when the bytes cannot tell.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace velmora {

struct ReadingChoice {
    std::string encoding;    // the name given to the codec and shown in messages
    bool utf8_text = false;  // the bytes after any mark are valid UTF-8: they are the text itself
};

/// Chooses how to read the file's bytes. Throws CleanupError for bytes that
/// are not text, and for bytes that cannot be what the detector names.
[[nodiscard]] ReadingChoice choose_reading(std::string_view bytes, const std::filesystem::path& file);

/// True for UTF-16 and UTF-32, which are read through their byte-order mark.
[[nodiscard]] bool is_utf16_or_utf32(const std::string& encoding);

}  // namespace velmora
