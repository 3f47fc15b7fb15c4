// Reading a file a line at a time in one ASCII-compatible encoding: each
// line holding a byte outside ASCII is decoded and checked to encode back to
// exactly its bytes. Once a file has shown that it holds much such text, a
// plain double-byte code page is read from a table of the codec's own
// answers, and the codec is asked only about lines the table does not know.
// The table is kept for the thread: later readers of that codec use it at once.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "encodings/double_byte_table.h"
#include "encodings/text_codec.h"
#include "bytes/byte_buffer.h"

namespace velmora {

class LineReader {
public:
    /// For an encoding this system converts (has_codec()).
    explicit LineReader(const std::string& encoding);

    /// Decodes a line into text(); or, when some byte does not decode,
    /// returns its offset in the line.
    [[nodiscard]] std::optional<std::size_t> decode(std::string_view line);
    /// The text of the line last decoded.
    [[nodiscard]] std::string_view text() const { return std::string_view(text_).substr(0, text_size_); }
    /// Where the text of `line`, the line last decoded, encoded again first
    /// parts from its bytes; nothing when it gives them back exactly.
    [[nodiscard]] std::optional<std::size_t> round_trip_difference(std::string_view line);
    /// Appends the text encoded to `bytes`; or returns the first character
    /// the encoding cannot hold.
    [[nodiscard]] std::optional<char32_t> encode(std::string_view text, ByteBuffer& bytes)
    {
        return codec_.encode(text, bytes);
    }
    /// Where the system's converter itself failed: what it last reported stands for this.
    [[nodiscard]] const std::optional<Refusal>& failure() const { return codec_.failure(); }

private:
    std::string codec_name_;
    LineCodec codec_;
    std::shared_ptr<const DoubleByteTable> table_;
    std::size_t through_codec_ = 0;  // bytes of lines the codec decoded, until the table is asked for
    bool table_asked_ = false;
    bool exact_ = false;  // the line last decoded is known to give its bytes back
    ByteBuffer text_;  // read from the table, it only grows: text() is its start
    std::size_t text_size_ = 0;
    ByteBuffer round_trip_;
};

}  // namespace velmora
