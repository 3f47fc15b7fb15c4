#include "listing/file_list.h"

#include "listing/file_identity.h"
#include "listing/listed_file.h"
#include "velmora/engine.h"

#include <algorithm>
#include <filesystem>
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

// The files the entries name, as the batch will read them.
class NamedFiles {
public:
    /// Notes what the entry names; false when it names a file noted before.
    bool add(const wxString& entry)
    {
        const std::vector<ListedFile> candidates = files_named_by(trim_white_space(entry));
        for (const ListedFile& candidate : candidates) {
            if (const std::optional<FileIdentity> identity = identity_of(candidate.path)) {
                return identities_.insert(*identity).second;
            }
        }
        // Nothing there yet: the same path, however spelt, is the same missing file.
        bool fresh = true;
        for (const ListedFile& candidate : candidates) {
            fresh = missing_.insert(candidate.path.lexically_normal()).second && fresh;
        }
        return fresh;
    }

private:
    std::set<FileIdentity> identities_;
    std::set<std::filesystem::path> missing_;
};

}  // namespace

bool holds_line_break(const wxString& entry)
{
    return std::any_of(entry.begin(), entry.end(), [](wxUniChar c) { return is_line_break(code_point(c)); });
}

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
    std::set<wxString> seen;
    NamedFiles named;
    // What the user typed stays, though two lines may name one file.
    for (wxString& line : split_file_list(text)) {
        if (is_blank(line) || !seen.insert(line).second) continue;
        static_cast<void>(named.add(line));
        entries.push_back(std::move(line));
    }
    for (const wxString& entry : chosen) {
        if (!seen.insert(entry).second || !named.add(entry)) continue;
        entries.push_back(entry);
    }

    wxString merged;
    for (const wxString& entry : entries) {
        if (!merged.empty()) merged += '\n';
        merged += entry;
    }
    return merged;
}

}  // namespace velmora
