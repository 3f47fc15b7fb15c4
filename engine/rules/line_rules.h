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

/// The line with this build's substitutions applied: the line itself when
/// none applies, else a view into `scratch`, which it fills.
[[nodiscard]] std::string_view apply_substitutions(std::string_view line, std::string& scratch);

/// The line as line preparation leaves it: a view into the line itself when
/// at most trailing white space goes, else into `scratch`, which it fills.
[[nodiscard]] inline std::string_view prepare_line_view(std::string_view line, std::string& scratch)
{
    const std::string_view trimmed = line.substr(0, length_without_trailing_white_space(line));
    return trimmed.empty() ? trimmed : apply_substitutions(trimmed, scratch);
}

/// Prepares the lines of one text, taken in order, each a view into it, as
/// prepare_line_view does. The patterns are looked for through the whole
/// text, from one match to the next, rather than in every line: a line
/// before a pattern's next match cannot hold it.
class TextLinePreparer {
public:
    explicit TextLinePreparer(std::string_view text);

    [[nodiscard]] std::string_view prepare(std::string_view line, std::string& scratch)
    {
        const std::string_view trimmed = line.substr(0, length_without_trailing_white_space(line));
        return trimmed.empty() || !may_hold_pattern(line) ? trimmed : apply_substitutions(trimmed, scratch);
    }

private:
    [[nodiscard]] bool may_hold_pattern(std::string_view line);

    std::string_view text_;
    std::array<std::size_t, kSubstitutionCount> next_match_{};  // in the text, for each pattern
};

/// A page-number line of at most seven code points, marker included.
[[nodiscard]] bool is_short_page_line(std::string_view line);

/// Length of the page-number marker the line begins with, or 0.
[[nodiscard]] std::size_t page_marker_length(std::string_view line);

}  // namespace velmora
