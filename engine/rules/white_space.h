// Trailing white space in UTF-8 text.
#pragma once

#include <cstddef>
#include <string_view>

#include "velmora/engine.h"

namespace velmora {

/// Length of the UTF-8 text once trailing white space is cut, from a
/// trailing character outside ASCII on. Expects valid UTF-8.
[[nodiscard]] std::size_t length_without_trailing_wide_white_space(std::string_view utf8);

/// Length of the UTF-8 text once trailing white space is cut. Expects valid UTF-8.
[[nodiscard]] inline std::size_t length_without_trailing_white_space(std::string_view utf8)
{
    // ASCII first, without decoding and without a call: nearly every line ends in it.
    std::size_t length = utf8.size();
    while (length != 0) {
        const auto byte = static_cast<unsigned char>(utf8[length - 1]);
        if (byte >= 0x80) return length_without_trailing_wide_white_space(utf8.substr(0, length));
        if (!is_white_space(byte)) break;
        --length;
    }
    return length;
}

}  // namespace velmora
