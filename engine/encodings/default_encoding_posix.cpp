#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <string_view>

#include "encodings/default_encoding.h"

namespace velmora {

namespace {

// The locale the environment names, as the C library resolves LC_CTYPE.
std::string_view environment_locale()
{
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return value;
    }
    return {};
}

}  // namespace

std::string platform_default_encoding()
{
    if (const locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr))) {
        std::string codeset = nl_langinfo_l(CODESET, user);
        freelocale(user);
        return codeset;
    }
    // The named locale is not installed: take the codeset its name states, as in zh_TW.UTF-8.
    const std::string_view name = environment_locale();
    const std::size_t dot = name.find('.');
    if (dot != std::string_view::npos) {
        const std::string_view codeset = name.substr(dot + 1, name.find('@', dot) - dot - 1);
        if (!codeset.empty()) return std::string(codeset);
    }
    return "ASCII";
}

}  // namespace velmora
