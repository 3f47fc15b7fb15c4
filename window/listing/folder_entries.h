// What the folder walk asks of the system about an entry: whether the file
// manager hides it, and which folder it is whatever the path it was reached by.
// folder_entries_posix.cpp and folder_entries_win32.cpp.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>

namespace velmora {

/// A folder as the system knows it: device and inode, or volume and file id.
using FolderIdentity = std::pair<std::uint64_t, std::uint64_t>;

/// True for an entry a file manager does not show by default: a name that
/// begins with a dot, and on Windows one marked hidden.
[[nodiscard]] bool is_hidden(const std::filesystem::directory_entry& entry);

/// The identity of the folder a path leads to, links followed; none when it cannot be read.
[[nodiscard]] std::optional<FolderIdentity> folder_identity(const std::filesystem::path& folder);

}  // namespace velmora
