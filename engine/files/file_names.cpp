#include "files/file_names.h"

#include <array>
#include <cstdio>
#include <utility>

#include <utf8/core.h>
#include <utf8/checked.h>

#include "encodings/deciding_code_page.h"
#include "encodings/default_encoding.h"
#include "encodings/encoding_names.h"
#include "encodings/text_codec.h"
#include "velmora/engine.h"

namespace velmora {

namespace {

bool is_utf8(std::string_view bytes) { return utf8::is_valid(bytes.begin(), bytes.end()); }

// The name's text when the encoding reads every byte of it and gives back
// exactly those bytes; a name that reads otherwise is not what its owner wrote.
std::optional<std::string> read_exactly(std::string_view name, const std::string& encoding)
{
    if (!has_codec(encoding)) return std::nullopt;
    DecodedText decoded = try_decode_text(name, encoding, LocateFailure::no);
    if (!decoded.text || first_round_trip_difference(*decoded.text, name, encoding)) return std::nullopt;
    return std::string(*decoded.text);
}

// Valid UTF-8 stays; every other byte is written as \xA6.
std::string with_bytes_escaped(std::string_view name)
{
    std::string shown;
    auto at = name.begin();
    for (;;) {
        const auto invalid = utf8::find_invalid(at, name.end());
        shown.append(at, invalid);
        if (invalid == name.end()) return shown;
        char escape[5];
        std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(static_cast<unsigned char>(*invalid)));
        shown += escape;
        at = invalid + 1;
    }
}

std::string shown_name(std::string_view name, const std::optional<std::string>& legacy)
{
    if (is_utf8(name)) return std::string(name);
    if (legacy) {
        if (std::optional<std::string> text = read_exactly(name, *legacy)) return *std::move(text);
    }
    return with_bytes_escaped(name);
}

// Languages by the Windows code page their names were written in before UTF-8.
constexpr std::array<std::pair<std::string_view, std::string_view>, 24> kLegacyByLanguage{{
    {"zh_TW", "CP950"}, {"zh_HK", "CP950"}, {"zh_MO", "CP950"}, {"zh", "GB18030"}, {"ja", "CP932"},
    {"ko", "CP949"},    {"en", "CP1252"},   {"fr", "CP1252"},   {"de", "CP1252"},  {"es", "CP1252"},
    {"it", "CP1252"},   {"pt", "CP1252"},   {"nl", "CP1252"},   {"sv", "CP1252"},  {"da", "CP1252"},
    {"nb", "CP1252"},   {"nn", "CP1252"},   {"no", "CP1252"},   {"fi", "CP1252"},  {"is", "CP1252"},
    {"ca", "CP1252"},   {"gl", "CP1252"},   {"eu", "CP1252"},   {"ga", "CP1252"},
}};

}  // namespace

std::optional<std::string> legacy_name_encoding(std::string_view locale, std::string_view codeset)
{
    if (!codeset.empty() && !names_utf8(codeset) && !names_ascii(codeset)) {
        return std::string(codeset);
    }
    const std::string_view language = locale.substr(0, locale.find_first_of(".@"));
    for (const auto& [prefix, encoding] : kLegacyByLanguage) {
        if (language == prefix || (language.starts_with(prefix) && language[prefix.size()] == '_')) {
            return std::string(encoding);
        }
    }
    return std::nullopt;
}

std::string display_name(const std::filesystem::path& file, const std::optional<std::string>& legacy)
{
    const std::u8string text = file.u8string();
    const std::string bytes(text.begin(), text.end());
    if (is_utf8(bytes)) return bytes;
    // Each name on its own, as a file manager lists them: a folder in UTF-8
    // may hold a file named in Big5.
    std::string shown;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = bytes.find('/', start);
        shown += shown_name(std::string_view(bytes).substr(start, slash - start), legacy);
        if (slash == std::string::npos) return shown;
        shown += '/';
        start = slash + 1;
    }
}

std::string display_name(const std::filesystem::path& file)
{
    const std::u8string text = file.u8string();
    if (is_utf8(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()))) {
        return std::string(text.begin(), text.end());
    }
    return display_name(file, legacy_name_encoding(user_locale_name(), platform_default_encoding()));
}

}  // namespace velmora
