/*
 * Answers the folder walk's questions through std::filesystem and stat, with file system errors
 * told in the return value. read_folder describes entries without following links, while look_at
 * and resolved_folder follow them, so an entry marked as a link needs look_at to learn what it
 * leads to.
 */
#include "listing/folder_entries.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

namespace velmora {

bool read_folder(const std::filesystem::path& folder, std::vector<FolderEntry>& entries)
{
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::filesystem::directory_entry& entry = *it;
        // The listing's own type, where the file system gives one: no call per entry.
        std::error_code ignored;
        const bool link = entry.is_symlink(ignored);
        const std::filesystem::path name = entry.path().filename();
        entries.push_back({entry.path(), !name.empty() && name.native().front() == '.', link,
                           !link && entry.is_directory(ignored)});
    }
    // A failed increment also ends the loop, so only the error tells a listing broken off from a
    // complete one.
    return !error;
}

EntryTarget look_at(const std::filesystem::path& path)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        // ENOTDIR means that a part of the path is no folder, so nothing can lie there. Other
        // errors, such as EACCES, leave open whether something does.
        const bool gone = errno == ENOENT || errno == ENOTDIR;
        return {gone ? EntryKind::gone : EntryKind::unknown, {}};
    }
    const EntryKind kind = S_ISDIR(status.st_mode)   ? EntryKind::folder
                           : S_ISREG(status.st_mode) ? EntryKind::file
                                                     : EntryKind::other;
    return {kind, {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)}};
}

std::optional<std::filesystem::path> resolved_folder(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::canonical(folder, error);
    if (error) return std::nullopt;
    return resolved;
}

}  // namespace velmora
