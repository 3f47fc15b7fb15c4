// The BRL files in a folder and its subfolders, as a file manager lists them.
// Kept free of windows so that it can be tested and measured on its own.
#pragma once

#include <filesystem>
#include <vector>

namespace velmora {

struct FolderListing {
    std::vector<std::filesystem::path> files;
    /// Subfolders that could not be opened or read to the end: what they
    /// hold, or the rest of it, is missing from `files`.
    std::vector<std::filesystem::path> unreadable;
};

/// True for a name ending in ".brl", whatever its case.
[[nodiscard]] bool has_brl_extension(const std::filesystem::path& name);

/// The BRL files in the folder and its subfolders, links followed. In each
/// folder its subfolders come first, each with everything in it, then its
/// own files; names in the order of `comes_before`. Hidden entries are
/// skipped (the program's own half-made copies among them), and a folder
/// reached twice, through a link, is walked once.
[[nodiscard]] FolderListing list_brl_files(const std::filesystem::path& folder);

}  // namespace velmora
