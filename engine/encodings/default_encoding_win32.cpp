#include "windows_api.h"

#include "encodings/default_encoding.h"

namespace velmora {

// The ANSI code page, named as the codec looks it up ("CP950"); UTF-8 by its
// own name, so that it takes the codec's direct path.
std::string platform_default_encoding()
{
    const UINT code_page = GetACP();
    if (code_page == CP_UTF8) return "UTF-8";
    return "CP" + std::to_string(code_page);
}

}  // namespace velmora
