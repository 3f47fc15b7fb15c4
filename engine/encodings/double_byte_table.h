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
#include "files/large_buffer.h"

namespace velmora {

class DoubleByteTable {
public:
    /// Asks the codec about every single byte and byte pair. Nothing when
    /// the encoding is not a plain double-byte code page, or when the
    /// codec's answers do not have the shape of one (a pair read as two
    /// characters, a byte that is both a character and the start of one).
    [[nodiscard]] static std::optional<DoubleByteTable> ask(const std::string& encoding, LineCodec& codec);

    /// When every character of the line is one the codec reads and, on its
    /// own, gives back as exactly its bytes: puts the line's text in `text`
    /// and returns true. Otherwise returns false, `text` unspecified.
    [[nodiscard]] bool decode_exact(std::string_view line, ByteBuffer& text) const;

private:
    DoubleByteTable() : pairs_(kHighBytes * 256, 0) {}

    static constexpr std::size_t kHighBytes = 128;

    // A character's UTF-8, its bytes packed from the lowest; 0 for one the
    // table does not know as read exactly (no character is U+0000 here).
    std::array<std::uint32_t, kHighBytes> singles_{};
    std::vector<std::uint32_t> pairs_;  // [lead - 0x80][trail]
};

}  // namespace velmora
