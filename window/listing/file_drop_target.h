// Files and folders dragged from a file manager onto the window.
#pragma once

#include <wx/dnd.h>

class wxTextCtrl;
class wxWindow;

namespace velmora {

/// Takes the names of dropped files into the list, a dropped folder's BRL
/// files in its place, as chosen files are merged. A drop takes names, never
/// the files: it is answered "copy" whatever the source offers first and
/// whatever keys are held, so that no source deletes what was dragged, and
/// it is refused while the list is disabled.
class FileDropTarget : public wxFileDropTarget {
public:
    explicit FileDropTarget(wxTextCtrl& list);

    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult def) override;
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override;
    bool OnDrop(wxCoord x, wxCoord y) override;
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult def) override;
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;

private:
    wxTextCtrl& list_;
};

/// Puts a FileDropTarget for the list on the window and every control in it, as they are now.
void accept_file_drops(wxWindow& window, wxTextCtrl& list);

}  // namespace velmora
