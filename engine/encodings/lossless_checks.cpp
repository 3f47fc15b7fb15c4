#include "encodings/lossless_checks.h"

#include <array>
#include <optional>

#include "encodings/text_codec.h"
#include "velmora/engine.h"

namespace velmora {

namespace {

bool is_high(char byte) { return (static_cast<unsigned char>(byte) & 0x80) != 0; }

// Whether the byte can follow the first byte of a character in an encoding
// tried: a digit in GB18030's four-byte forms, 0x40 and up as the second byte
// in Big5, GBK, Shift_JIS and EUC-KR. Space, comma and the like never do.
bool may_be_inside_a_character(char byte)
{
    const auto value = static_cast<unsigned char>(byte);
    return (value >= '0' && value <= '9') || value >= 0x40;
}

}  // namespace

std::optional<std::size_t> first_cut_character(std::string_view bytes, const SingleByteTable& table)
{
    std::array<bool, 256> trimmed{};
    bool any_high_white_space = false;
    for (std::size_t value = 0; value < table.size(); ++value) {
        trimmed[value] = table[value] != kNoCodePoint && is_white_space(table[value]);
        any_high_white_space = any_high_white_space || (trimmed[value] && value >= 0x80);
    }
    if (!any_high_white_space) return std::nullopt;

    std::size_t line_start = 0;
    for (std::size_t end = 0; end <= bytes.size(); ++end) {
        if (end != bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') continue;
        // Walk back over what trimming would cut from this line.
        for (std::size_t at = end; at > line_start && trimmed[static_cast<unsigned char>(bytes[at - 1])]; --at) {
            const std::size_t space = at - 1;
            if (is_high(bytes[space]) && space > line_start && is_high(bytes[space - 1])) return space;
        }
        line_start = end + 1;
    }
    return std::nullopt;
}

std::optional<std::size_t> first_substitution_inside_character(std::string_view bytes, const Substitution& rule)
{
    if (!may_be_inside_a_character(rule.pattern.front())) return std::nullopt;
    for (std::size_t at = bytes.find(rule.pattern, 1); at != std::string_view::npos;
         at = bytes.find(rule.pattern, at + 1)) {
        if (is_high(bytes[at - 1])) return at;
    }
    return std::nullopt;
}

std::optional<std::size_t> first_substitution_inside_character(std::string_view bytes, const SubstitutionTable& rules)
{
    // The bytes as read hold every match that follows a byte outside ASCII:
    // replacements are ASCII, and neither table's first rule can start a
    // match for the second right after such a byte.
    for (const Substitution& rule : rules) {
        if (const std::optional<std::size_t> at = first_substitution_inside_character(bytes, rule)) return at;
    }
    return std::nullopt;
}

}  // namespace velmora
