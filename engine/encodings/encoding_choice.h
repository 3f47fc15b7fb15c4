// Which encoding a file's bytes are read in. The bytes decide where they can,
// since the detector's guess is only a guess: a byte-order mark, or valid
// UTF-8, outranks it; the detector is asked only when the bytes cannot tell.
// When its answer is weak (a single-byte code page, no guess, or a name that
// cannot read the bytes), every plausible reading is tried.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "files/large_buffer.h"

namespace velmora {

struct ReadingChoice {
    /// One reading stands. With more, each reads the bytes exactly, and the
    /// file may be cleaned only where they all agree.
    std::vector<std::string> readings;
    std::vector<ByteBuffer> texts;  // the text of each reading, where choosing decoded it; else empty
    bool texts_give_back_bytes = false;  // the texts are known to encode back to exactly the bytes
    bool utf8_text = false;        // one reading, whose bytes after any mark are the UTF-8 text itself
    bool system_fallback = false;  // the detector had no guess: the system's encoding stands in

    [[nodiscard]] const std::string& encoding() const { return readings.front(); }
};

/// Chooses how to read the file's bytes. Throws CleanupError for bytes that
/// are not text, and for bytes that cannot be what the detector names.
[[nodiscard]] ReadingChoice choose_reading(std::string_view bytes, const std::filesystem::path& file);

/// True for UTF-16 and UTF-32, which are read through their byte-order mark.
[[nodiscard]] bool is_utf16_or_utf32(const std::string& encoding);

}  // namespace velmora
