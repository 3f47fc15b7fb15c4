// What a drop adds to the file list: files as they are, folders as the BRL
// files in them. Kept free of windows so that it can be tested on its own.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <vector>

namespace velmora {

struct DroppedPaths {
    /// The dropped files, and in each dropped folder's place its BRL files.
    wxArrayString entries;
    /// Dropped folders in which no BRL file was found.
    std::vector<wxString> withoutBrlFiles;
    /// Folders, dropped or inside one, that could not be read: their files may be missing.
    std::vector<wxString> unreadable;
};

/// Expands the dropped paths, in the order they were dropped.
[[nodiscard]] DroppedPaths expand_dropped(const wxArrayString& dropped);

/// What the user is told about folders that added nothing or not all; empty when nothing.
[[nodiscard]] wxString folders_left_out(const DroppedPaths& dropped);

}  // namespace velmora
