// The clean-up pass exactly as its rules read: index walks that erase one
// line at a time. Quadratic, and only for checking the engine's linear pass.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "velmora/engine.h"

namespace velmora::testing {

inline std::size_t code_points(const std::string& utf8)
{
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

inline std::vector<std::string> literal_pass(std::vector<std::string> lines)
{
    const auto short_page = [](const std::string& line) { return is_page_line(line) && code_points(line) <= 7; };
    for (std::size_t i = lines.size(); i-- > 1;) {
        if (lines[i].empty() && lines[i - 1].empty()) lines.erase(lines.begin() + static_cast<long>(i));
    }
    const auto drop_after_short_page = [&](std::vector<std::string>& list) {
        for (std::size_t i = list.size(); i-- > 1;) {
            if (list[i].empty() && short_page(list[i - 1])) list.erase(list.begin() + static_cast<long>(i));
        }
    };
    drop_after_short_page(lines);
    std::reverse(lines.begin(), lines.end());
    drop_after_short_page(lines);
    std::reverse(lines.begin(), lines.end());
    for (std::string& line : lines) line = convert_page_line(line);
    return lines;
}

}  // namespace velmora::testing
