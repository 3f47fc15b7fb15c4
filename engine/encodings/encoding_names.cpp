#include "encodings/encoding_names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace velmora {

namespace {

using namespace std::string_view_literals;

constexpr auto kUtf8Mark = "\xEF\xBB\xBF"sv;
constexpr auto kUtf16LeMark = "\xFF\xFE"sv;
constexpr auto kUtf16BeMark = "\xFE\xFF"sv;
constexpr auto kUtf32LeMark = "\xFF\xFE\0\0"sv;
constexpr auto kUtf32BeMark = "\0\0\xFE\xFF"sv;

// Names the detector reports that the codec spells differently. ISO-8859-8-I
// differs from ISO-8859-8 only in how text is laid out, not in its bytes.
// Big5, Shift_JIS and EUC-KR files made on Windows are in its code pages
// 950, 932 and 949, supersets that also hold the characters Windows adds
// (①, 碁, the euro sign, the extra Hangul): read strictly as the older sets,
// such files would be refused. Which table decodes a byte pair cannot change
// the bytes written back: the round trip is checked either way.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kCodecAliases{{
    {"ISO-8859-8-I", "ISO-8859-8"},
    {"BIG5", "CP950"},
    {"SHIFT_JIS", "CP932"},
    {"EUC-KR", "CP949"},
}};

std::string codec_name(const std::string& encoding)
{
    const std::string key = upper_case(encoding);
    for (const auto& [detected, codec] : kCodecAliases) {
        if (key == detected) return std::string(codec);
    }
    return encoding;
}

}  // namespace

std::string upper_case(std::string_view name)
{
    std::string result(name);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return result;
}

bool names_utf8(std::string_view encoding)
{
    const std::string key = upper_case(encoding);
    return key == "UTF-8" || key == "UTF8" || key == "CP65001";
}

bool names_ascii(std::string_view encoding)
{
    const std::string key = upper_case(encoding);
    return key == "ASCII" || key == "US-ASCII" || key == "ANSI_X3.4-1968" || key == "CP20127";
}

unsigned double_byte_code_page(std::string_view encoding)
{
    static constexpr std::array<std::pair<std::string_view, unsigned>, 17> kNames{{
        {"BIG5", 950},      {"CP950", 950},      {"BIG-5", 950},   {"GB2312", 936},      {"GBK", 936},
        {"CP936", 936},     {"GB18030", 936},    {"EUC-CN", 936},  {"SHIFT_JIS", 932},   {"SHIFT-JIS", 932},
        {"SJIS", 932},      {"CP932", 932},      {"WINDOWS-31J", 932}, {"EUC-KR", 949},  {"CP949", 949},
        {"UHC", 949},       {"WINDOWS-949", 949},
    }};
    const std::string key = upper_case(encoding);
    for (const auto& [name, code_page] : kNames) {
        if (key == name) return code_page;
    }
    return 0;
}

EncodingForm reading_form(const std::string& encoding, std::string_view bytes)
{
    const std::string key = upper_case(encoding);
    if (key == kUtf8WithSignature) {
        return {"UTF-8", bytes.starts_with(kUtf8Mark) ? kUtf8Mark : ""sv};
    }
    // UTF-32LE's mark begins with UTF-16LE's, so UTF-32 is told apart by name first.
    if (key == "UTF-32") {
        if (bytes.starts_with(kUtf32LeMark)) return {"UTF-32LE", kUtf32LeMark};
        if (bytes.starts_with(kUtf32BeMark)) return {"UTF-32BE", kUtf32BeMark};
        return {"UTF-32BE", ""};
    }
    if (key == "UTF-16") {
        if (bytes.starts_with(kUtf16LeMark)) return {"UTF-16LE", kUtf16LeMark};
        if (bytes.starts_with(kUtf16BeMark)) return {"UTF-16BE", kUtf16BeMark};
        return {"UTF-16BE", ""};
    }
    return {codec_name(encoding), ""};
}

EncodingForm writing_form(const std::string& encoding)
{
    const std::string key = upper_case(encoding);
    if (key == kUtf8WithSignature) return {"UTF-8", kUtf8Mark};
    if (key == "UTF-32") return {"UTF-32LE", kUtf32LeMark};
    if (key == "UTF-16") return {"UTF-16LE", kUtf16LeMark};
    return {codec_name(encoding), ""};
}

}  // namespace velmora
