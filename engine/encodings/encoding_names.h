// How a detected encoding name maps onto the text codec: the codec's own
// name for it, and the byte-order mark the name implies.
#pragma once

#include <string>
#include <string_view>

namespace velmora {

/// UTF-8 behind a byte-order mark; the detector itself only says "UTF-8".
inline constexpr std::string_view kUtf8WithSignature = "UTF-8-SIG";

struct EncodingForm {
    std::string codec_name;  // a name the codec accepts, fixed byte order where it matters
    std::string_view mark;   // byte-order mark written first; empty for none
};

/// Encoding names compare without regard to case.
[[nodiscard]] std::string upper_case(std::string_view name);

/// UTF-8 and ASCII by any of their names: text that is its own bytes once validated.
[[nodiscard]] bool names_utf8(std::string_view encoding);
[[nodiscard]] bool names_ascii(std::string_view encoding);

/// The double-byte code page a name stands for, whatever its spelling
/// (BIG5 and CP950 are one; GB2312, GBK, CP936 and GB18030 are one family):
/// 950, 936, 932 or 949, or 0 for any other encoding.
[[nodiscard]] unsigned double_byte_code_page(std::string_view encoding);

/// The form to read bytes in; for UTF-16 and UTF-32 the bytes' own mark picks the order.
[[nodiscard]] EncodingForm reading_form(const std::string& encoding, std::string_view bytes);

/// The form to write in; UTF-16 and UTF-32 of unstated order are written little-endian.
[[nodiscard]] EncodingForm writing_form(const std::string& encoding);

}  // namespace velmora
