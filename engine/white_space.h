// Trailing white space in UTF-8 text.
#pragma once

#include <cstddef>
#include <string_view>

namespace velmora {

/// Length of the UTF-8 text once trailing white space is cut. Expects valid UTF-8.
[[nodiscard]] std::size_t length_without_trailing_white_space(std::string_view utf8);

}  // namespace velmora
