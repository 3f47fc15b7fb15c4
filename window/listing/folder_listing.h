// The BRL files in a folder and its subfolders, as a file manager lists them.
// Kept free of windows so that it can be tested and measured on its own.
#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <vector>

namespace velmora {

struct FolderListing {
    std::vector<std::filesystem::path> files;
    /// Subfolders that could not be opened or read to the end, and links
    /// whose target cannot be looked at: what they hold, or the rest of it,
    /// is missing from `files`.
    std::vector<std::filesystem::path> unreadable;
    /// The walk was asked to stop before it had seen everything.
    bool stopped = false;
};

/// What a walk on another thread is told and tells: a request to stop, read
/// between entries, and the number of files found so far.
struct WalkControl {
    std::atomic<bool> stop{false};
    std::atomic<std::size_t> found{0};
};

/// True for a name ending in ".brl", whatever its case.
[[nodiscard]] bool has_brl_extension(const std::filesystem::path& name);

/// The BRL files in the folder and its subfolders, links followed while they
/// stay inside it (the folder itself may be one). In each folder its
/// subfolders come first, each with everything in it, then its own files;
/// names in the order of `comes_before`. Hidden entries are skipped (the
/// program's own half-made copies among them), a folder reached twice is
/// walked once, and a file reached twice, through a link, is listed once,
/// under the name met first.
[[nodiscard]] FolderListing list_brl_files(const std::filesystem::path& folder, WalkControl& control);
[[nodiscard]] FolderListing list_brl_files(const std::filesystem::path& folder);

}  // namespace velmora
