// Fast checks of text that is meant to be ASCII or UTF-8, shared by the codecs.
#pragma once

#include <cstddef>
#include <string_view>

#include "rules/text_lines.h"

namespace velmora {

/// Offset of the first byte with its high bit set, or the size.
[[nodiscard]] std::size_t first_non_ascii(std::string_view bytes);

/// Tells, for lines of one text taken in order, whether each holds a byte
/// with its high bit set. The next such byte is looked for only past the
/// line that held the last one, so runs of ASCII lines cost one search.
class HighByteLines {
public:
    explicit HighByteLines(std::string_view text) : text_(text), next_(first_non_ascii(text)) {}

    /// `line` is a view into the text, after every line asked about before.
    [[nodiscard]] bool holds_high_byte(std::string_view line)
    {
        const auto end = static_cast<std::size_t>(line.data() - text_.data()) + line.size();
        if (next_ >= end) return false;
        next_ = end + first_non_ascii(text_.substr(end));
        return true;
    }

private:
    std::string_view text_;
    std::size_t next_;
};

/// Calls each(line) for every line of the text that holds a byte with its
/// high bit set, the line split as for_each_line splits it, going from one
/// such byte straight to the next.
template <class Each>
void for_each_line_with_high_byte(std::string_view text, Each each)
{
    const auto is_break = [](char c) { return c == '\r' || c == '\n'; };
    for (std::size_t high = first_non_ascii(text); high != text.size();) {
        std::size_t start = high;
        while (start != 0 && !is_break(text[start - 1])) --start;
        const auto end = static_cast<std::size_t>(detail::find_line_break(text.data() + high, text.data() + text.size()) -
                                                  text.data());
        each(text.substr(start, end - start));
        high = end + first_non_ascii(text.substr(end));
    }
}

/// ISO-2022 and HZ text is all 7-bit: only their escapes tell it from ASCII.
/// Whether the bytes hold an escape, or the "~{" that begins HZ's Chinese.
[[nodiscard]] bool may_hold_escapes(std::string_view bytes);

/// Offset of the first byte that does not belong to valid UTF-8 (no overlong
/// forms, no surrogates, nothing past U+10FFFF), or the size.
[[nodiscard]] std::size_t first_invalid_utf8(std::string_view bytes);

/// The code point valid UTF-8 begins with; U+FFFD for empty text.
[[nodiscard]] char32_t first_code_point(std::string_view utf8);

}  // namespace velmora
