// Splitting text into lines without copying it.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace velmora {

namespace detail {

/// The first CR or LF at or after `from`, or `end`. Eight bytes at a time:
/// most lines are short, and a call per line to a library search costs more
/// than the search.
inline const char* find_line_break(const char* from, const char* end)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    const auto zero_bytes = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
    if (from != end && (*from == '\n' || *from == '\r')) return from;  // an empty line
    if constexpr (std::endian::native == std::endian::little) {
        for (; end - from >= 8; from += 8) {
            std::uint64_t word;
            std::memcpy(&word, from, 8);
            // The lowest flagged byte is exact; flags above it may not be, and are not used.
            const std::uint64_t breaks = zero_bytes(word ^ (kOnes * '\n')) | zero_bytes(word ^ (kOnes * '\r'));
            if (breaks != 0) return from + std::countr_zero(breaks) / 8;
        }
    }
    for (; from != end; ++from) {
        if (*from == '\n' || *from == '\r') return from;
    }
    return end;
}

}  // namespace detail

/// Calls each(line) for every line of the text, without its terminator. A
/// line ends at LF, CR LF or a lone CR; text after the last terminator is a
/// last line, and a terminator at the very end starts no further line.
template <class Each>
void for_each_line(std::string_view text, Each each)
{
    const char* const end = text.data() + text.size();
    const char* line = text.data();
    while (line != end) {
        const char* const line_end = detail::find_line_break(line, end);
        each(std::string_view(line, static_cast<std::size_t>(line_end - line)));
        if (line_end == end) return;
        line = line_end + (*line_end == '\r' && line_end + 1 != end && line_end[1] == '\n' ? 2 : 1);
    }
}

/// The lines of a text one at a time, split as for_each_line splits them.
class LineCursor {
public:
    explicit LineCursor(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

    /// The next line; nothing after the last.
    [[nodiscard]] std::optional<std::string_view> next()
    {
        if (at_ == end_) return std::nullopt;
        const char* const line_end = detail::find_line_break(at_, end_);
        const std::string_view line(at_, static_cast<std::size_t>(line_end - at_));
        crlf_ = line_end != end_ && *line_end == '\r' && line_end + 1 != end_ && line_end[1] == '\n';
        at_ = line_end == end_ ? end_ : line_end + (crlf_ ? 2 : 1);
        return line;
    }

    /// The line last given ended in CR LF.
    [[nodiscard]] bool ended_by_crlf() const { return crlf_; }

private:
    const char* at_;
    const char* end_;
    bool crlf_ = false;
};

}  // namespace velmora
