// Which encoding a file's bytes are read in. The bytes decide where they can,
// since the detector's guess is only a guess: a byte-order mark, or valid
// UTF-8, outranks it; the detector is asked only when the bytes cannot tell.
// When its answer is weak (a single-byte code page, no guess, or a name that
// cannot read the bytes), every plausible reading is tried.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bytes/byte_buffer.h"
#include "bytes/line_blocks.h"
#include "refusal.h"

namespace velmora {

/// How the readings of a file are to be read. A reading in an ASCII-compatible
/// encoding is read a line at a time in the file's own bytes; any other is
/// decoded whole and its lines are split in the text.
struct ReadingChoice {
    /// One reading stands. With more, each reads the bytes exactly, and the
    /// file may be cleaned only where they all agree.
    std::vector<std::string> readings;
    /// The text of each reading, where choosing decoded it; else empty, or
    /// nothing for that reading.
    std::vector<std::optional<ByteBuffer>> texts;
    bool texts_give_back_bytes = false;  // the texts are known to encode back to exactly the bytes
    bool utf8_text = false;        // one reading, whose bytes after any mark are the UTF-8 text itself
    bool system_fallback = false;  // the detector had no guess: the system's encoding stands in

    // The detector's multi-byte name, not yet known to read every byte: where
    // it cannot, the plausible readings are tried instead.
    bool unread_guess = false;
    // The readings are candidates: those read a line at a time that do not
    // read every line exactly drop out (one with a text was found exact), and
    // when none is left, `otherwise` stands (the system's encoding when
    // `system_fallback`).
    bool candidates = false;
    std::string otherwise;

    // The file is to be read in an encoding that is decoded whole, or one
    // of its readings is: choosing, and cleaning, need all of it in memory.
    bool whole_file_needed = false;

    [[nodiscard]] const std::string& encoding() const { return readings.front(); }
};

/// Chooses how to read the file's bytes; refuses bytes that are not text,
/// and bytes that cannot be what the detector names.
[[nodiscard]] OrRefusal<ReadingChoice> choose_reading(LineBlocks& file);
[[nodiscard]] OrRefusal<ReadingChoice> choose_reading(std::string_view bytes);

/// The plausible readings of bytes that the detector's multi-byte name
/// `guess` cannot read, as candidates.
[[nodiscard]] ReadingChoice readings_instead_of(LineBlocks& file, const std::string& guess);
[[nodiscard]] ReadingChoice readings_instead_of(std::string_view bytes, const std::string& guess);

/// True for UTF-16 and UTF-32, which are read through their byte-order mark.
[[nodiscard]] bool is_utf16_or_utf32(const std::string& encoding);

}  // namespace velmora
