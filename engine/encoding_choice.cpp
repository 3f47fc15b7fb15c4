#include "encoding_choice.h"

#include <array>
#include <cstring>
#include <utility>

#include "default_encoding.h"
#include "encoding_detection.h"
#include "encoding_names.h"
#include "failure_messages.h"
#include "text_checks.h"

namespace velmora {

namespace {

using namespace std::string_view_literals;

// UTF-32LE's mark begins with UTF-16LE's, so UTF-32 is looked for first.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kMarks{{
    {"\xFF\xFE\0\0"sv, "UTF-32"},
    {"\0\0\xFE\xFF"sv, "UTF-32"},
    {"\xFF\xFE"sv, "UTF-16"},
    {"\xFE\xFF"sv, "UTF-16"},
    {"\xEF\xBB\xBF"sv, kUtf8WithSignature},
}};

// ISO-2022 and HZ text is all 7-bit: only their escapes tell them from ASCII.
bool may_hold_escapes(std::string_view bytes)
{
    return std::memchr(bytes.data(), '\x1B', bytes.size()) != nullptr || bytes.find("~{") != std::string_view::npos;
}

void require_no_nul(std::string_view bytes, std::size_t offset, const std::filesystem::path& file)
{
    if (const void* nul = std::memchr(bytes.data(), '\0', bytes.size())) {
        throw not_a_text_file(file, offset + static_cast<std::size_t>(static_cast<const char*>(nul) - bytes.data()));
    }
}

}  // namespace

bool is_utf16_or_utf32(const std::string& encoding)
{
    const std::string key = upper_case(encoding);
    return key.starts_with("UTF-16") || key.starts_with("UTF-32");
}

ReadingChoice choose_reading(std::string_view bytes, const std::filesystem::path& file)
{
    for (const auto& [mark, encoding] : kMarks) {
        if (!bytes.starts_with(mark)) continue;
        if (encoding != kUtf8WithSignature) return {std::string(encoding), false};
        const std::string_view body = bytes.substr(mark.size());
        require_no_nul(body, mark.size(), file);
        if (const std::size_t bad = first_invalid_utf8(body); bad != body.size()) {
            throw undecodable(file, encoding, mark.size() + bad);
        }
        return {std::string(encoding), true};
    }
    require_no_nul(bytes, 0, file);

    // Text in a legacy encoding is practically never valid UTF-8, while the
    // detector often misnames UTF-8 that is mostly ASCII.
    const std::size_t first_high = first_non_ascii(bytes);
    const bool ascii = first_high == bytes.size();
    const std::size_t invalid_utf8 = ascii ? bytes.size() : first_high + first_invalid_utf8(bytes.substr(first_high));
    if (!ascii && invalid_utf8 == bytes.size()) return {"UTF-8", true};
    if (ascii && !may_hold_escapes(bytes)) return {"ASCII", true};

    const EncodingName detected = detect_encoding(bytes);
    std::string encoding = detected ? *detected : platform_default_encoding();
    // A name for what the bytes were already found not to be.
    if (names_utf8(encoding) || names_ascii(encoding)) {
        if (!ascii) throw undecodable(file, encoding, names_utf8(encoding) ? invalid_utf8 : first_high);
        return {encoding, true};
    }
    // Without a mark nothing tells the byte order; a wrong one garbles every character.
    if (is_utf16_or_utf32(encoding)) throw no_codec(file, encoding, "檔案開頭沒有位元組順序記號（BOM），無法確定位元組順序");
    return {encoding, false};
}

}  // namespace velmora
