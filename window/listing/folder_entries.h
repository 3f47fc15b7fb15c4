// What the folder walk asks of the system: a folder's entries, what an entry
// leads to, and where a folder really lies. On Windows every call takes the
// long-path form the engine uses. folder_entries_posix.cpp and
// folder_entries_win32.cpp.
#pragma once

#include "listing/file_identity.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace velmora {

/// An entry as the folder's listing gives it, before anything is followed.
struct FolderEntry {
    std::filesystem::path path;
    /// A file manager does not show it by default: a name that begins with a
    /// dot, and on Windows one marked hidden.
    bool hidden = false;
    /// A symbolic link (or on Windows a junction): what it leads to is to be looked at.
    bool link = false;
    /// A folder itself, not through a link.
    bool folder = false;
};

/// The entries of a folder, in the system's order; false when it could not
/// be opened or read to the end (`entries` then holds what was read).
[[nodiscard]] bool read_folder(const std::filesystem::path& folder, std::vector<FolderEntry>& entries);

enum class EntryKind {
    folder,
    file,     ///< a regular file
    other,    ///< a device, a pipe, a socket: never listed
    gone,     ///< nothing there: a link that leads nowhere
    unknown,  ///< it cannot be looked at: behind a closed folder, a share gone
};

struct EntryTarget {
    EntryKind kind = EntryKind::unknown;
    FileIdentity identity;  ///< for a folder or a file
};

/// What the path leads to, links followed.
[[nodiscard]] EntryTarget look_at(const std::filesystem::path& path);

/// The folder's full path with every link on it resolved; none when it cannot be had.
[[nodiscard]] std::optional<std::filesystem::path> resolved_folder(const std::filesystem::path& folder);

}  // namespace velmora
