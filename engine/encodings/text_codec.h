// The text codec: file bytes in a named encoding to UTF-8 and back, strictly.
// Nothing is dropped or replaced; what cannot be converted is an error.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "bytes/byte_buffer.h"
#include "refusal.h"

namespace velmora {

/// True when this system can convert text in the encoding both ways.
[[nodiscard]] bool has_codec(const std::string& encoding);

/// Why this system cannot convert the encoding (Refusal::Why::no_codec);
/// nothing when it can. Everything below needs an encoding it can convert.
[[nodiscard]] std::optional<Refusal> missing_codec(const std::string& encoding);

/// The whole file content decoded to UTF-8, a leading byte-order mark left
/// out; or, when some byte does not decode, no text. Finding which byte that
/// is costs more on some systems, so it is done only when asked for.
struct DecodedText {
    DecodedText(std::optional<ByteBuffer> decoded = std::nullopt, std::size_t undecodable_at = 0)
        : text(std::move(decoded)), first_undecodable(undecodable_at)
    {
    }
    explicit DecodedText(Refusal converter_failure) : failure(std::move(converter_failure)) {}

    std::optional<ByteBuffer> text;
    std::size_t first_undecodable = 0;  // offset in the whole content, when asked for
    std::optional<Refusal> failure;     // the system's converter failed, or took too much at once
};
enum class LocateFailure { no, yes };
[[nodiscard]] DecodedText try_decode_text(std::string_view bytes, const std::string& encoding,
                                          LocateFailure locate);

/// Encodes the text, as try_decode_text gave it, back into the encoding and
/// compares the result with the bytes it was decoded from (mark excluded):
/// the offset where they first part, or nothing when they are the same.
/// A character the encoding cannot hold parts them where it stands.
[[nodiscard]] std::optional<std::size_t> first_round_trip_difference(std::string_view text, std::string_view bytes,
                                                                    const std::string& encoding);

/// What each byte stands for on its own when the encoding is a single-byte
/// code page; kNoCodePoint for a byte that stands for nothing. Nothing for
/// an encoding in which some characters take more than one byte.
inline constexpr char32_t kNoCodePoint = 0xFFFFFFFF;
using SingleByteTable = std::array<char32_t, 256>;
[[nodiscard]] std::optional<SingleByteTable> single_byte_table(const std::string& encoding);

/// Encodes UTF-8 text piece by piece into a named encoding, byte-order mark first.
class TextEncoder {
public:
    /// Room is made for about `expected_size` bytes.
    TextEncoder(const std::string& encoding, std::size_t expected_size);
    ~TextEncoder();
    TextEncoder(const TextEncoder&) = delete;
    TextEncoder& operator=(const TextEncoder&) = delete;

    /// Once a character the encoding cannot hold has come, the rest is not
    /// encoded: finish() tells which it was.
    void append(std::string_view utf8);
    /// Ends any shift state and hands over the bytes, or why they could not be made.
    [[nodiscard]] OrRefusal<ByteBuffer> finish();

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

/// True for encodings in which every byte below 0x80 is that ASCII character
/// wherever it stands outside a multi-byte character, no character holds CR
/// or LF, and nothing shifts between lines: a line of ASCII bytes reads the
/// same in all of them, and lines can be converted one at a time.
[[nodiscard]] bool is_ascii_compatible(const std::string& encoding);

/// Converts lines of an ASCII-compatible encoding one at a time, keeping its
/// converters from line to line.
class LineCodec {
public:
    explicit LineCodec(const std::string& encoding);
    ~LineCodec();
    LineCodec(const LineCodec&) = delete;
    LineCodec& operator=(const LineCodec&) = delete;

    /// Puts the line's text in `text`; or, when some byte does not decode,
    /// returns its offset in the line.
    [[nodiscard]] std::optional<std::size_t> decode(std::string_view line, ByteBuffer& text);
    /// Appends the text encoded to `bytes`; or returns the first character
    /// the encoding cannot hold.
    [[nodiscard]] std::optional<char32_t> encode(std::string_view text, ByteBuffer& bytes);
    /// Where the system's converter itself failed (Windows), what decode()
    /// or encode() last reported stands for this: the file is refused for it.
    [[nodiscard]] const std::optional<Refusal>& failure() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace velmora
