// What a drop or a choice adds to the file list: files as they are, folders
// as the BRL files in them. Kept free of windows so that it can be tested on its own.
#pragma once

#include "listing/folder_listing.h"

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
    /// Names left out because they hold a line break: in the list each would
    /// be read as two lines, naming files nobody listed.
    std::vector<wxString> withLineBreaks;
    /// The walk was asked to stop: what it found is not all there is.
    bool stopped = false;
};

/// Expands the dropped paths, in the order they were dropped; `control` can stop it between entries.
[[nodiscard]] DroppedPaths expand_dropped(const wxArrayString& dropped, WalkControl& control);
[[nodiscard]] DroppedPaths expand_dropped(const wxArrayString& dropped);

/// What the user is told about what a drop left out; empty when nothing.
[[nodiscard]] wxString folders_left_out(const DroppedPaths& dropped);

}  // namespace velmora
