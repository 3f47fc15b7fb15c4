// Engine-internal forms of the line rules, working on text in place.
#pragma once

#include <cstddef>
#include <string_view>

namespace velmora {

inline constexpr std::string_view kSeparatorPrefix = " -----------------------------------#";

/// Prepares the line held in [line, line + size) in place; returns its new size.
std::size_t prepare_line_in_place(char* line, std::size_t size);

/// A page-number line of at most seven code points, marker included.
bool is_short_page_line(std::string_view line);

/// Length of the page-number marker the line begins with, or 0.
std::size_t page_marker_length(std::string_view line);

}  // namespace velmora
