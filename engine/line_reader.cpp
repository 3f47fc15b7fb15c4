#include "line_reader.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "line_list_editor.h"
#include "line_rules.h"

namespace velmora {

namespace {

// The next occurrence of one byte, remembered until reading passes it, so
// that the whole text is searched once however the line breaks are mixed.
class NextByte {
public:
    NextByte(std::string_view text, char byte) : text_(text), byte_(byte) {}

    std::size_t at_or_after(std::size_t from)
    {
        if (found_ < from || found_ == kUnknown) {
            const void* hit = std::memchr(text_.data() + from, byte_, text_.size() - from);
            found_ = hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text_.data()) : text_.size();
        }
        return found_;
    }

private:
    static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);
    std::string_view text_;
    char byte_;
    std::size_t found_ = kUnknown;
};

std::size_t count_byte(std::string_view text, char byte)
{
    std::size_t count = 0;
    const char* it = text.data();
    const char* const end = it + text.size();
    while (const void* hit = std::memchr(it, byte, static_cast<std::size_t>(end - it))) {
        ++count;
        it = static_cast<const char*>(hit) + 1;
    }
    return count;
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
    NextByte next_lf(text, '\n');
    NextByte next_cr(text, '\r');
    ends.reserve(count_byte(text, '\n') + 1);

    std::size_t write = 0;
    std::size_t read = 0;
    while (read < size) {
        const std::size_t line_end = std::min(next_lf.at_or_after(read), next_cr.at_or_after(read));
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
