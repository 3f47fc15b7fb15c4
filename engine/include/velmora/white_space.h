// The white-space set used wherever Velmora trims text. It is narrower and
// wider than isspace()/iswspace() in different places, so it is spelled out.
#pragma once

#include <string_view>

namespace velmora {

[[nodiscard]] constexpr bool is_white_space(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 ||
           c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

/// Length of the UTF-8 text once trailing white space is cut. Expects valid UTF-8.
[[nodiscard]] std::size_t length_without_trailing_white_space(std::string_view utf8);

/// The UTF-8 text without leading and trailing white space. Expects valid UTF-8.
[[nodiscard]] std::string_view trim_white_space(std::string_view utf8);

}  // namespace velmora
