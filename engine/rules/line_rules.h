// Engine-internal forms of the line rules, working on text in place.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "rules/substitution_table.h"
#include "rules/white_space.h"

namespace velmora {

inline constexpr std::string_view kSeparatorPrefix = " -----------------------------------#";

/// The line with the table's substitutions applied: the line itself when
/// none applies, else a view into `scratch`, which it fills. Adds to
/// `replaced` the replacements each rule made.
[[nodiscard]] std::string_view apply_substitutions(std::string_view line, const SubstitutionTable& substitutions,
                                                   std::string& scratch, std::array<std::size_t, 2>& replaced);

/// The line without its trailing white space: a view into the line itself.
[[nodiscard]] inline std::string_view without_trailing_white_space(std::string_view line)
{
    return line.substr(0, length_without_trailing_white_space(line));
}

/// The line as line preparation with the table leaves it: a view into the
/// line itself when at most trailing white space goes, else into `scratch`,
/// which it fills.
[[nodiscard]] inline std::string_view prepare_line_view(std::string_view line, const SubstitutionTable& substitutions,
                                                        std::string& scratch)
{
    const std::string_view trimmed = without_trailing_white_space(line);
    std::array<std::size_t, 2> replaced{};
    return trimmed.empty() ? trimmed : apply_substitutions(trimmed, substitutions, scratch, replaced);
}

/// A page-number line of at most seven code points, marker included.
[[nodiscard]] bool is_short_page_line(std::string_view line);

/// Length of the page-number marker the line begins with, or 0.
[[nodiscard]] std::size_t page_marker_length(std::string_view line);

}  // namespace velmora
