#include "encodings/text_checks.h"

#include <cstdint>
#include <cstring>
#include <utf8/core.h>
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

std::size_t first_invalid_utf8(std::string_view bytes)
{
    const std::size_t ascii = first_non_ascii(bytes);
    const std::string_view rest = bytes.substr(ascii);
    return ascii + static_cast<std::size_t>(utf8::find_invalid(rest.begin(), rest.end()) - rest.begin());
}

char32_t first_code_point(std::string_view utf8)
{
    if (utf8.empty()) return U'\uFFFD';
    const char* it = utf8.data();
    return static_cast<char32_t>(utf8::unchecked::next(it));
}

}  // namespace velmora
