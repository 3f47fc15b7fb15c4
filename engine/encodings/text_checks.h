// Fast checks of text that is meant to be ASCII or UTF-8, shared by the codecs.
#pragma once

#include <cstddef>
#include <string_view>

namespace velmora {

/// Offset of the first byte with its high bit set, or the size.
[[nodiscard]] std::size_t first_non_ascii(std::string_view bytes);

/// Offset of the first byte that does not belong to valid UTF-8 (no overlong
/// forms, no surrogates, nothing past U+10FFFF), or the size.
[[nodiscard]] std::size_t first_invalid_utf8(std::string_view bytes);

/// The code point valid UTF-8 begins with; U+FFFD for empty text.
[[nodiscard]] char32_t first_code_point(std::string_view utf8);

}  // namespace velmora
