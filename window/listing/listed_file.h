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

/// What a trimmed line may name, in the order tried: the line as it stands,
/// the path of a file:// address, then the same for the line without one
/// pair of surrounding double quotes.
[[nodiscard]] std::vector<ListedFile> files_named_by(const wxString& line);

/// The file a line names, or none when no file is there. Tried in order: the
/// line as it stands, the path of a file:// address, then the same for the
/// line without one pair of surrounding double quotes; the first existing
/// regular file is it. Throws CleanupError when one cannot be reached;
/// `in_hand` then names the one tried.
[[nodiscard]] std::optional<ListedFile> existing_file_named_by(const wxString& line, ListedFile& in_hand);

}  // namespace velmora
