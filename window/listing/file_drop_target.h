// Files and folders dragged from a file manager onto the window.
#pragma once

#include <wx/dnd.h>

#include <functional>

class wxTextCtrl;
class wxWindow;

namespace velmora {

/// Hands the names of dropped files and folders to `add`, which takes them
/// into the list as chosen ones are. A drop takes names, never
/// the files: it is answered "copy" whatever the source offers first and
/// whatever keys are held, so that no source deletes what was dragged, and
/// it is refused while the list is disabled.
class FileDropTarget : public wxFileDropTarget {
public:
    using Add = std::function<void(const wxArrayString&)>;

    FileDropTarget(wxTextCtrl& list, Add add);

    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult def) override;
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override;
    bool OnDrop(wxCoord x, wxCoord y) override;
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult def) override;
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;

private:
    wxTextCtrl& list_;
    Add add_;
};

/// Puts a FileDropTarget for the list on the window and every control in it, as they are now.
void accept_file_drops(wxWindow& window, wxTextCtrl& list, const FileDropTarget::Add& add);

}  // namespace velmora
