#include <cstdlib>

#include "encodings/deciding_code_page.h"

namespace velmora {

// As the C library resolves LC_CTYPE: the first of these that is set and not
// empty. LANGUAGE only orders the languages of messages, so it does not count.
std::string user_locale_name()
{
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return value;
    }
    return {};
}

}  // namespace velmora
