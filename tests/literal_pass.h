// The clean-up pass exactly as its rules read: index walks that erase one
// line at a time. Quadratic, and only for checking the engine's linear pass.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "velmora/engine.h"

namespace velmora::testing {

inline std::size_t code_points(const std::string& utf8)
{
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

/// Steps 1 to 3 of the pass, the erasing walks, over lines of any kind whose
/// text `text_of` gives; what stays keeps its order.
template <class Line, class TextOf>
std::vector<Line> literal_walks(std::vector<Line> lines, TextOf text_of)
{
    const auto empty = [&](const Line& line) { return text_of(line).empty(); };
    const auto short_page = [&](const Line& line) {
        return is_page_line(text_of(line)) && code_points(text_of(line)) <= 7;
    };
    for (std::size_t i = lines.size(); i-- > 1;) {
        if (empty(lines[i]) && empty(lines[i - 1])) lines.erase(lines.begin() + static_cast<long>(i));
    }
    const auto drop_after_short_page = [&](std::vector<Line>& list) {
        for (std::size_t i = list.size(); i-- > 1;) {
            if (empty(list[i]) && short_page(list[i - 1])) list.erase(list.begin() + static_cast<long>(i));
        }
    };
    drop_after_short_page(lines);
    std::reverse(lines.begin(), lines.end());
    drop_after_short_page(lines);
    std::reverse(lines.begin(), lines.end());
    return lines;
}

inline std::vector<std::string> literal_pass(std::vector<std::string> lines)
{
    lines = literal_walks(std::move(lines), [](const std::string& line) -> const std::string& { return line; });
    for (std::string& line : lines) line = convert_page_line(line);
    return lines;
}

}  // namespace velmora::testing
