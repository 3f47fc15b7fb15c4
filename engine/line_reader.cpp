#include "line_reader.h"

#include <cstring>

#include "line_list_editor.h"
#include "line_rules.h"

namespace velmora {

namespace {

std::size_t find_line_break(const std::string& text, std::size_t from)
{
    const char* const data = text.data();
    const std::size_t size = text.size();
    for (std::size_t i = from; i < size; ++i) {
        if (data[i] == '\n' || data[i] == '\r') return i;
    }
    return size;
}

}  // namespace

LineList read_prepared_lines(std::string text)
{
    LineList lines;
    std::vector<std::size_t>& ends = LineListEditor::ends(lines);
    char* const data = text.data();
    const std::size_t size = text.size();

    // Prepared lines are packed to the front of the buffer as they are read;
    // preparing never lengthens a line, so packing never overtakes reading.
    std::size_t write = 0;
    std::size_t read = 0;
    while (read < size) {
        const std::size_t line_end = find_line_break(text, read);
        const std::size_t length = line_end - read;
        std::memmove(data + write, data + read, length);
        write += prepare_line_in_place(data + write, length);
        ends.push_back(write);

        read = line_end;
        if (read < size) {
            const bool crlf = data[read] == '\r' && read + 1 < size && data[read + 1] == '\n';
            read += crlf ? 2 : 1;
        }
    }
    text.resize(write);
    LineListEditor::text(lines) = std::move(text);
    return lines;
}

}  // namespace velmora
