// The one way paths are added to the file list, whether dropped or chosen in
// a dialog: files as they are, folders as the BRL files in them.
#pragma once

#include <wx/arrstr.h>

#include <functional>

class wxTextCtrl;

namespace velmora {

/// Runs a part that may wait for the user: at once in a button's handler,
/// after a drop once the drop has returned (the file manager waits for it).
using LaterPart = std::function<void(std::function<void()>)>;

/// Adds the paths to the list: files as they are, each folder as the BRL
/// files in it, walked on a thread of their own, merged so that each file is
/// listed once. A walk not done in a moment goes on behind a dialog that
/// counts the files found and can stop it; a stopped walk adds nothing. Then
/// a box (提示) names folders without BRL files, folders that could not be
/// read and names that hold a line break, which are never listed.
void add_to_file_list(wxTextCtrl& list, const wxArrayString& paths, const LaterPart& later);

}  // namespace velmora
