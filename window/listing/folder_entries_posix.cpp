#include "listing/folder_entries.h"

#include <sys/stat.h>

namespace velmora {

bool is_hidden(const std::filesystem::directory_entry& entry)
{
    const std::filesystem::path filename = entry.path().filename();
    const std::string& name = filename.native();
    return !name.empty() && name.front() == '.';
}

std::optional<FolderIdentity> folder_identity(const std::filesystem::path& folder)
{
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0) return std::nullopt;
    return FolderIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace velmora
