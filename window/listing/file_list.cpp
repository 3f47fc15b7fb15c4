#include "listing/file_list.h"

#include "velmora/engine.h"

#include <algorithm>
#include <set>

namespace velmora {

namespace {

bool is_line_break(char32_t c)
{
    return c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f' || c == 0x1C || c == 0x1D || c == 0x1E ||
           c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Iterating a wxString yields code points here and UTF-16 units on Windows;
// every character tested for is in the BMP, so both read the same.
char32_t code_point(wxUniChar c)
{
    return static_cast<char32_t>(c.GetValue());
}

bool is_blank(const wxString& line)
{
    return std::all_of(line.begin(), line.end(), [](wxUniChar c) { return is_white_space(code_point(c)); });
}

}  // namespace

std::vector<wxString> split_file_list(const wxString& text)
{
    std::vector<wxString> lines;
    auto start = text.begin();
    for (auto it = text.begin(); it != text.end(); ++it) {
        const char32_t c = code_point(*it);
        if (!is_line_break(c)) continue;
        lines.emplace_back(start, it);
        if (c == U'\r' && it + 1 != text.end() && *(it + 1) == '\n') ++it;
        start = it + 1;
    }
    lines.emplace_back(start, text.end());
    return lines;
}

wxString trim_white_space(const wxString& text)
{
    auto first = text.begin();
    auto last = text.end();
    while (first != last && is_white_space(code_point(*first))) ++first;
    while (last != first && is_white_space(code_point(*(last - 1)))) --last;
    return {first, last};
}

std::vector<wxString> listed_paths(const wxString& text)
{
    std::vector<wxString> paths;
    for (const wxString& line : split_file_list(text)) {
        wxString path = trim_white_space(line);
        if (!path.empty()) paths.push_back(std::move(path));
    }
    return paths;
}

wxString merge_into_file_list(const wxString& text, const wxArrayString& chosen)
{
    std::vector<wxString> entries;
    for (wxString& line : split_file_list(text)) {
        if (!is_blank(line)) entries.push_back(std::move(line));
    }
    entries.insert(entries.end(), chosen.begin(), chosen.end());

    std::set<wxString> seen;
    wxString merged;
    for (const wxString& entry : entries) {
        if (!seen.insert(entry).second) continue;
        if (seen.size() > 1) merged += '\n';
        merged += entry;
    }
    return merged;
}

}  // namespace velmora
