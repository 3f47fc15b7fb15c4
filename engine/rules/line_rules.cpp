#include "rules/line_rules.h"

#include <cstring>

#include "rules/substitution_table.h"
#include "velmora/engine.h"
#include "rules/white_space.h"

namespace velmora {

namespace {

constexpr std::size_t kShortPageLineMaxCodePoints = 7;

// One left-to-right pass replacing every occurrence of rule.pattern; the text
// a replacement inserts is not searched again. The replacement is never
// longer than the pattern, so the write position never passes the read one.
// Adds the number of replacements to `replaced`.
std::size_t substitute_in_place(char* line, std::size_t size, const Substitution& rule, std::size_t& replaced)
{
    const std::string_view text(line, size);
    std::size_t match = text.find(rule.pattern);
    if (match == std::string_view::npos) return size;

    std::size_t read = 0;
    std::size_t write = 0;
    while (match != std::string_view::npos) {
        std::memmove(line + write, line + read, match - read);
        write += match - read;
        std::memcpy(line + write, rule.replacement.data(), rule.replacement.size());
        write += rule.replacement.size();
        read = match + rule.pattern.size();
        ++replaced;
        // Search the untouched original text, which still stands from `read` on.
        match = text.find(rule.pattern, read);
    }
    std::memmove(line + write, line + read, size - read);
    return write + (size - read);
}

std::size_t count_code_points_up_to(std::string_view utf8, std::size_t limit)
{
    std::size_t count = 0;
    for (char c : utf8) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && ++count > limit) break;
    }
    return count;
}

}  // namespace

std::string_view apply_substitutions(std::string_view prepared, const SubstitutionTable& substitutions,
                                     std::string& scratch, std::array<std::size_t, 2>& replaced)
{
    // Most lines hold no pattern: they are not copied at all.
    bool copied = false;
    for (std::size_t r = 0; r < substitutions.size(); ++r) {
        const Substitution& rule = substitutions[r];
        if (prepared.find(rule.pattern) == std::string_view::npos) continue;
        if (!copied) {
            scratch.assign(prepared);
            copied = true;
        }
        scratch.resize(substitute_in_place(scratch.data(), scratch.size(), rule, replaced[r]));
        prepared = scratch;
    }
    return prepared;
}

std::size_t page_marker_length(std::string_view line)
{
    if (line.starts_with("p4#")) return 3;
    if (line.starts_with(",p4#")) return 4;
    return 0;
}

bool is_short_page_line(std::string_view line)
{
    return is_page_line(line) &&
           count_code_points_up_to(line, kShortPageLineMaxCodePoints) <= kShortPageLineMaxCodePoints;
}

std::string prepare_line(std::string_view line)
{
    std::string scratch;
    return std::string(prepare_line_view(line, build_substitutions(), scratch));
}

bool is_page_line(std::string_view line) { return page_marker_length(line) != 0; }

std::string convert_page_line(std::string_view line)
{
    const std::size_t marker = page_marker_length(line);
    if (marker == 0) return std::string(line);
    std::string separator(kSeparatorPrefix);
    separator.append(line.substr(marker));
    return separator;
}

}  // namespace velmora
