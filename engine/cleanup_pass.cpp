// The clean-up pass over a whole line list. The rules are stated as index
// walks that erase lines one at a time; erasing from a vector that way is
// quadratic on hostile files, so each walk here is one linear compaction
// with exactly the walk's result.
#include <algorithm>

#include "cleanup_pass.h"
#include "line_list_editor.h"
#include "line_rules.h"
#include "velmora/engine.h"

namespace velmora {

namespace {

// Only empty lines are ever removed, and an empty line owns no text, so
// removing lines only ever drops entries of `ends`.

// Every run of consecutive empty lines becomes one.
void collapse_blank_runs(std::vector<std::size_t>& ends)
{
    std::size_t previous_end = 0;
    bool previous_empty = false;
    std::size_t write = 0;
    for (std::size_t read = 0; read < ends.size(); ++read) {
        const bool empty = ends[read] == previous_end;
        if (!(empty && previous_empty)) ends[write++] = ends[read];
        previous_empty = empty;
        previous_end = ends[read];
    }
    ends.resize(write);
}

// Removes every empty line that has a short page-number line directly before
// or after it. With no two empty lines adjacent, the forward and the reversed
// walk both judge each empty line by its neighbours in this very list.
void drop_blanks_around_short_page_lines(const std::string& text, std::vector<std::size_t>& ends)
{
    const auto line_at = [&](std::size_t i) {
        const std::size_t begin = i == 0 ? 0 : ends[i - 1];
        return std::string_view(text).substr(begin, ends[i] - begin);
    };
    // Each line is judged once; its verdict is carried to its neighbours.
    bool previous_short_page = false;
    bool current_short_page = !ends.empty() && is_short_page_line(line_at(0));
    std::size_t write = 0;
    for (std::size_t read = 0; read < ends.size(); ++read) {
        const bool next_short_page = read + 1 < ends.size() && is_short_page_line(line_at(read + 1));
        const bool empty = line_at(read).empty();
        if (!(empty && (previous_short_page || next_short_page))) ends[write++] = ends[read];
        previous_short_page = current_short_page;
        current_short_page = next_short_page;
    }
    ends.resize(write);
}

void convert_page_lines(std::string& text, std::vector<std::size_t>& ends)
{
    std::size_t grown_size = text.size();
    std::size_t begin = 0;
    bool any = false;
    for (std::size_t end : ends) {
        const std::size_t marker = page_marker_length(std::string_view(text).substr(begin, end - begin));
        if (marker != 0) {
            grown_size += kSeparatorPrefix.size() - marker;
            any = true;
        }
        begin = end;
    }
    if (!any) return;

    std::string converted;
    converted.reserve(grown_size);
    begin = 0;
    for (std::size_t& end : ends) {
        const std::string_view line = std::string_view(text).substr(begin, end - begin);
        const std::size_t marker = page_marker_length(line);
        if (marker != 0) {
            converted.append(kSeparatorPrefix);
            converted.append(line.substr(marker));
        } else {
            converted.append(line);
        }
        begin = end;
        end = converted.size();
    }
    text = std::move(converted);
}

}  // namespace

void remove_blank_lines(LineList& lines)
{
    std::vector<std::size_t>& ends = LineListEditor::ends(lines);
    collapse_blank_runs(ends);
    drop_blanks_around_short_page_lines(LineListEditor::text(lines), ends);
}

void cleanup_pass(LineList& lines)
{
    remove_blank_lines(lines);
    convert_page_lines(LineListEditor::text(lines), LineListEditor::ends(lines));
}

}  // namespace velmora
