#include "windows_api.h"

#include "encodings/deciding_code_page.h"

namespace velmora {

std::string user_locale_name()
{
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) == 0) return {};
    // Locale names are ASCII ("zh-TW"); anything else cannot name a known language.
    std::string ascii;
    for (const wchar_t* unit = name; *unit != L'\0'; ++unit) ascii += *unit < 0x80 ? static_cast<char>(*unit) : '?';
    return ascii;
}

}  // namespace velmora
