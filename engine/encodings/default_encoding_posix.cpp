#include <langinfo.h>
#include <locale.h>

#include "encodings/deciding_code_page.h"
#include "encodings/default_encoding.h"

namespace velmora {

std::string platform_default_encoding()
{
    if (const locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr))) {
        std::string codeset = nl_langinfo_l(CODESET, user);
        freelocale(user);
        return codeset;
    }
    // The named locale is not installed: take the codeset its name states, as in zh_TW.UTF-8.
    const std::string name = user_locale_name();
    const std::size_t dot = name.find('.');
    if (dot != std::string::npos) {
        std::string codeset = name.substr(dot + 1, name.find('@', dot) - dot - 1);
        if (!codeset.empty()) return codeset;
    }
    return "ASCII";
}

}  // namespace velmora
