// Splitting text into lines without copying it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace velmora {

namespace detail {

// The next occurrence of one byte, remembered until the walk passes it, so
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

}  // namespace detail

/// Calls each(line) for every line of the text, without its terminator. A
/// line ends at LF, CR LF or a lone CR; text after the last terminator is a
/// last line, and a terminator at the very end starts no further line.
template <class Each>
void for_each_line(std::string_view text, Each each)
{
    detail::NextByte next_lf(text, '\n');
    detail::NextByte next_cr(text, '\r');
    std::size_t read = 0;
    while (read < text.size()) {
        const std::size_t end = std::min(next_lf.at_or_after(read), next_cr.at_or_after(read));
        each(text.substr(read, end - read));
        read = end;
        if (read < text.size()) {
            const bool crlf = text[read] == '\r' && read + 1 < text.size() && text[read + 1] == '\n';
            read += crlf ? 2 : 1;
        }
    }
}

}  // namespace velmora
