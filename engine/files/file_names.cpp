#include "files/file_names.h"

#include <iterator>
#include <utf8/core.h>
#include <utf8/checked.h>

namespace velmora {

std::string display_name(const std::filesystem::path& file)
{
    const std::u8string name = file.u8string();
    const std::string bytes(name.begin(), name.end());
    if (utf8::is_valid(bytes.begin(), bytes.end())) return bytes;
    std::string valid;
    utf8::replace_invalid(bytes.begin(), bytes.end(), std::back_inserter(valid));
    return valid;
}

}  // namespace velmora
