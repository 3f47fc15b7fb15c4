#include "encodings/text_checks.h"

#include <cstdint>
#include <cstring>
#include <utf8/unchecked.h>

namespace velmora {

// Eight bytes at a time: most files are mostly ASCII.
std::size_t first_non_ascii(std::string_view bytes)
{
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        if ((word & kHighBits) != 0) break;
    }
    for (; i < bytes.size(); ++i) {
        if ((static_cast<unsigned char>(bytes[i]) & 0x80) != 0) return i;
    }
    return bytes.size();
}

namespace {

// The bytes a well-formed character may have second, after its first byte
// (Unicode's table of well-formed UTF-8 byte sequences): no overlong form,
// no surrogate, nothing past U+10FFFF.
struct SecondByte {
    unsigned char least;
    unsigned char most;
};

SecondByte second_byte_range(unsigned lead)
{
    switch (lead) {
    case 0xE0:
        return {0xA0, 0xBF};
    case 0xED:
        return {0x80, 0x9F};
    case 0xF0:
        return {0x90, 0xBF};
    case 0xF4:
        return {0x80, 0x8F};
    default:
        return {0x80, 0xBF};
    }
}

// How many bytes a character that starts with `lead` has; 0 for a byte that starts none.
std::size_t sequence_length(unsigned lead)
{
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

// Written out rather than through utf8cpp, whose check per character cost a
// third of the clean-up of a UTF-8 file with much Chinese text.
std::size_t first_invalid_utf8(std::string_view bytes)
{
    const auto* const data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t at = first_non_ascii(bytes);
    while (at != size) {
        const unsigned lead = data[at];
        if (lead < 0x80) {
            at += first_non_ascii(bytes.substr(at));
            continue;
        }
        const std::size_t length = sequence_length(lead);
        if (length == 0 || size - at < length) return at;
        const SecondByte second = second_byte_range(lead);
        if (data[at + 1] < second.least || data[at + 1] > second.most) return at;
        for (std::size_t i = 2; i < length; ++i) {
            if (!is_continuation(data[at + i])) return at;
        }
        at += length;
    }
    return size;
}

char32_t first_code_point(std::string_view utf8)
{
    if (utf8.empty()) return U'\uFFFD';
    const char* it = utf8.data();
    return static_cast<char32_t>(utf8::unchecked::next(it));
}

bool may_hold_escapes(std::string_view bytes)
{
    return std::memchr(bytes.data(), '\x1B', bytes.size()) != nullptr || bytes.find("~{") != std::string_view::npos;
}

}  // namespace velmora
