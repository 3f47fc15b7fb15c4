#include "encodings/deciding_code_page.h"

#include <algorithm>
#include <atomic>
#include <cctype>

#include "encodings/default_encoding.h"
#include "encodings/encoding_names.h"

namespace velmora {

namespace {

std::atomic<UserLocaleSource> user_locale_source{nullptr};

bool all_letters(std::string_view part)
{
    return std::all_of(part.begin(), part.end(), [](unsigned char c) { return std::isalpha(c) != 0; });
}

}  // namespace

unsigned language_code_page(std::string_view locale_name)
{
    // The codeset and modifier (".UTF-8", "@euro") say nothing of the language.
    const std::string name = upper_case(locale_name.substr(0, locale_name.find_first_of(".@")));
    // The language, then a script ("HANT") or a region ("TW"), then perhaps
    // a Windows sort order ("RADSTR"), joined by "_" or "-"; in capitals here.
    std::string_view rest = name;
    std::string_view language;
    std::string_view script;
    std::string_view region;
    for (bool first = true; !rest.empty(); first = false) {
        const std::size_t end = rest.find_first_of("_-");
        const std::string_view part = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (first) {
            language = part;
        } else if (part.size() == 4 && all_letters(part) && script.empty() && region.empty()) {
            script = part;
        } else if (part.size() == 2 && all_letters(part) && region.empty()) {
            region = part;
        }
    }
    if (language == "JA") return 932;
    if (language == "KO") return 949;
    if (language != "ZH") return 0;
    if (region == "TW" || region == "HK" || region == "MO") return 950;
    if (region == "CN" || region == "SG") return 936;
    if (region.empty() && script == "HANT") return 950;
    if (region.empty() && script == "HANS") return 936;
    return 0;  // Chinese of no known region: its two scripts have different code pages
}

unsigned deciding_code_page()
{
    if (const unsigned system = double_byte_code_page(platform_default_encoding())) return system;
    // A system set to UTF-8 (a Linux desktop, Windows' "Beta: use Unicode
    // UTF-8"): the user's language says what their other programs once read.
    const UserLocaleSource source = user_locale_source.load();
    return language_code_page(source != nullptr ? source() : user_locale_name());
}

void set_user_locale_source(UserLocaleSource source) { user_locale_source.store(source); }

}  // namespace velmora
