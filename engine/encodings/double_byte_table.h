// The codec's own answers for every character of a plain double-byte code
// page (Big5, GBK, Shift_JIS, the Korean one), asked once and kept in a
// table. Converting a line through the codec costs calls per line; looking
// up each character costs little. The table claims only what the codec
// already answered: a line it does not know, in full, as read and given
// back exactly is left to the codec.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "encodings/text_codec.h"
#include "bytes/byte_buffer.h"

namespace velmora {

class DoubleByteTable {
public:
    /// Asks the codec about every single byte and byte pair. Nothing when
    /// the encoding is not a plain double-byte code page, or when the
    /// codec's answers do not have the shape of one (a pair read as two
    /// characters, a byte that is both a character and the start of one).
    [[nodiscard]] static std::optional<DoubleByteTable> ask(const std::string& encoding, LineCodec& codec);

    /// Room `text` must have for a line: four bytes for each of its bytes.
    [[nodiscard]] static constexpr std::size_t text_room(std::size_t line_size) { return 4 * line_size; }

    /// When every character of the line is one the codec reads and, on its
    /// own, gives back as exactly its bytes: writes the line's text to
    /// `text`, which has text_room() for it, and returns its size.
    /// Otherwise returns nothing, `text` unspecified.
    [[nodiscard]] std::optional<std::size_t> decode_exact(std::string_view line, char* text) const;

private:
    DoubleByteTable() : pairs_(kHighBytes * 256) {}

    static constexpr std::size_t kHighBytes = 128;

    // A character's UTF-8, at most three bytes, and how many there are; no
    // bytes for one the table does not know as read exactly.
    struct Character {
        std::array<char, 3> utf8{};
        unsigned char size = 0;
    };
    static_assert(sizeof(Character) == 4);

    std::array<Character, kHighBytes> singles_{};
    std::vector<Character> pairs_;  // [lead - 0x80][trail]
};

}  // namespace velmora
