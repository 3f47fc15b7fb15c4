// Which file a path leads to, whatever name it was reached by: the batch and
// the list tell two spellings of one file, or a file and a link to it, apart
// from two files. file_identity_posix.cpp and file_identity_win32.cpp.
#pragma once

#include <compare>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace velmora {

/// A file or folder as the system knows it: device and inode, or volume serial and file index.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t index = 0;

    friend auto operator<=>(const FileIdentity&, const FileIdentity&) = default;
};

/// The identity of what the path leads to, links followed; none when nothing
/// is there or it cannot be looked at. Takes paths of any length on Windows.
[[nodiscard]] std::optional<FileIdentity> identity_of(const std::filesystem::path& path);

}  // namespace velmora
