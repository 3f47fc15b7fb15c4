/*
 * Identifies a path by the device and inode numbers from stat, which follows links, so a link and
 * its target compare equal.
 */
#include "listing/file_identity.h"

#include <sys/stat.h>

namespace velmora {

std::optional<FileIdentity> identity_of(const std::filesystem::path& path)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace velmora
