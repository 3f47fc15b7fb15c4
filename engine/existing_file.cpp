// Whether a path names a file to clean, asked of each one the user lists.
#include "failure_messages.h"
#include "files/file_io.h"
#include "velmora/engine.h"

namespace velmora {

bool is_existing_regular_file(const std::filesystem::path& path)
{
    return value_or_thrown(path, existing_regular_file(path));
}

}  // namespace velmora
