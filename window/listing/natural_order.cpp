#include "listing/natural_order.h"

namespace velmora {

namespace {

// ASCII and full-width digits: file names typed in Chinese use both.
int digit_value(char32_t c)
{
    if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
    if (c >= 0xFF10 && c <= 0xFF19) return static_cast<int>(c - 0xFF10);
    return -1;
}

bool is_digit(char32_t c)
{
    return digit_value(c) >= 0;
}

// Case folded for the letters names of BRL files are written in: Latin
// (ASCII, Latin-1, full-width), Greek and Cyrillic. Other characters keep
// their code point, which orders CJK characters by radical and stroke.
char32_t folded(char32_t c)
{
    // A dot before every other character: a name comes before the same name
    // with more before its extension (book.brl before book 2.brl), as the
    // file managers list them.
    if (c == U'.') return 1;
    const bool upper = (c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
                       (c >= 0x391 && c <= 0x3A9) || (c >= 0x410 && c <= 0x42F) || (c >= 0xFF21 && c <= 0xFF3A);
    return upper ? c + 0x20 : c;
}

[[maybe_unused]] void append_utf8(std::u32string& out, const std::string& bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        const std::size_t length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
        char32_t c = length == 1 ? byte : length == 2 ? byte & 0x1FU : length == 3 ? byte & 0x0FU : byte & 0x07U;
        bool valid = length != 0 && i + length <= bytes.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            valid = (next & 0xC0U) == 0x80;
            c = (c << 6) | (next & 0x3FU);
        }
        constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && c >= kLeast[length] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
        if (!valid) {
            out += static_cast<char32_t>(0xDC00 + byte);
            ++i;
            continue;
        }
        out += c;
        i += length;
    }
}

[[maybe_unused]] void append_utf16(std::u32string& out, const std::wstring& units)
{
    for (std::size_t i = 0; i < units.size(); ++i) {
        const auto unit = static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(units[i]));
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size()) {
            const auto low = static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(units[i + 1]));
            if (low >= 0xDC00 && low <= 0xDFFF) {
                out += 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                ++i;
                continue;
            }
        }
        out += unit;
    }
}

// Only the branch for the system's own kind of name is compiled, so one
// of the two decoders goes unused.
template <class Units>
std::u32string decoded(const Units& units)
{
    std::u32string text;
    if constexpr (sizeof(typename Units::value_type) == 1) {
        append_utf8(text, units);
    } else {
        append_utf16(text, units);
    }
    return text;
}

// A run of digits is one unit, compared by its value, and stands where
// the digit 0 would among other characters; everything else is compared
// folded. Each unit thus has one place in one order, and comparing names
// unit by unit keeps that order consistent (no name before itself, and
// before-before is before), which sorting relies on.
int compare_as_shown(std::u32string_view a, std::u32string_view b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const bool a_digit = is_digit(a[i]);
        const bool b_digit = is_digit(b[j]);
        if (a_digit && b_digit) {
            std::size_t a_end = i;
            std::size_t b_end = j;
            while (a_end < a.size() && is_digit(a[a_end])) ++a_end;
            while (b_end < b.size() && is_digit(b[b_end])) ++b_end;
            std::size_t a_first = i;
            std::size_t b_first = j;
            while (a_first + 1 < a_end && digit_value(a[a_first]) == 0) ++a_first;
            while (b_first + 1 < b_end && digit_value(b[b_first]) == 0) ++b_first;
            if (a_end - a_first != b_end - b_first) return a_end - a_first < b_end - b_first ? -1 : 1;
            for (std::size_t k = 0; k < a_end - a_first; ++k) {
                const int da = digit_value(a[a_first + k]);
                const int db = digit_value(b[b_first + k]);
                if (da != db) return da < db ? -1 : 1;
            }
            i = a_end;
            j = b_end;
            continue;
        }
        const char32_t fa = a_digit ? U'0' : folded(a[i]);
        const char32_t fb = b_digit ? U'0' : folded(b[j]);
        if (fa != fb) return fa < fb ? -1 : 1;
        ++i;
        ++j;
    }
    if (i == a.size() && j == b.size()) return 0;
    return i == a.size() ? -1 : 1;
}

}  // namespace

std::u32string name_code_points(const std::filesystem::path& name)
{
    return decoded(name.native());
}

bool comes_before(std::u32string_view a, std::u32string_view b)
{
    const int order = compare_as_shown(a, b);
    if (order != 0) return order < 0;
    // Names alike but for case, leading zeros or the width of their digits
    // ("a2", "A2", "a02", "第１課", "第1課") still need one fixed place each,
    // whatever order the folder was read in: their code points give it.
    return a < b;
}

}  // namespace velmora
