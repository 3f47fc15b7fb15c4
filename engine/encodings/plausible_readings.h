// The readings a file's bytes may have when neither they nor the detector
// can say which encoding they are in. Mostly-ASCII files with a little
// Chinese or Japanese give the detector too little to go on: it calls Big5
// WINDOWS-1252, or has no guess at all. Every encoding such files come in
// that reads the bytes and gives them back exactly is then a reading to try.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bytes/byte_buffer.h"
#include "bytes/line_blocks.h"
#include "refusal.h"

namespace velmora {

/// An encoding the bytes can be read in, and the text they then hold.
struct Reading {
    std::string encoding;
    ByteBuffer text;
};

/// The text, when the encoding decodes every byte and the text encodes back
/// to exactly those bytes; nothing otherwise, or when this system cannot
/// convert it; the refusal when the system's converter itself fails.
[[nodiscard]] OrRefusal<std::optional<ByteBuffer>> exact_reading(std::string_view bytes, const std::string& encoding);

/// How GB18030 text is read here: GB18030 where the system converts it, else
/// GBK (code page 936, which Windows always has) when the bytes hold none of
/// the four-byte forms GBK lacks; nothing when neither will do.
[[nodiscard]] std::optional<std::string> gb18030_reading(LineBlocks& file);

/// The double-byte code pages our users' files come in (950, the GBK
/// family, 932 and 949) that this system converts, by their codec names.
[[nodiscard]] std::vector<std::string> double_byte_code_pages(LineBlocks& file);

/// For 7-bit text: the escape encodings (HZ, ISO-2022) whose escapes appear
/// in it and that read it exactly. An escape encoding this system cannot
/// convert, and which may well be the file's (valid HZ; the ISO-2022 form
/// the detector names), is returned as `unconvertible`.
struct EscapeReadings {
    std::vector<Reading> readings;
    std::optional<std::string> unconvertible;
    std::optional<Refusal> failure;  // the system's converter failed: nothing can be told
};
[[nodiscard]] EscapeReadings escape_readings(std::string_view bytes);

}  // namespace velmora
