// What a line of the file list names. Users paste paths as their tools copy
// them: Explorer's "Copy as path" puts double quotes around, a file manager
// gives a file:// address.
#pragma once

#include <wx/string.h>

#include <filesystem>
#include <optional>
#include <vector>

namespace velmora {

/// A file named in the file list: as the user reads it, and as the file system takes it.
struct ListedFile {
    wxString shown;
    std::filesystem::path path;
};

/// The files a line may name, in the order they are tried: the line as it
/// stands, the path of a file:// address, then the same for the line
/// without one pair of surrounding double quotes.
[[nodiscard]] std::vector<ListedFile> possible_files(const wxString& line);

/// The first of the line's possible files that is an existing regular file,
/// or none. Throws CleanupError when one cannot be reached; `in_hand` then
/// names the one tried.
[[nodiscard]] std::optional<ListedFile> existing_file_named_by(const wxString& line, ListedFile& in_hand);

}  // namespace velmora
