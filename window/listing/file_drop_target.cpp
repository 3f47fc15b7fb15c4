#include "listing/file_drop_target.h"

#include <wx/textctrl.h>

#include <utility>

namespace velmora {

FileDropTarget::FileDropTarget(wxTextCtrl& list, Add add) : list_(list), add_(std::move(add))
{
    SetDefaultAction(wxDragCopy);
}

// wxGTK answers anything but copy or link as "move", wxDragNone included,
// so even a drop that will be refused is answered "copy" while it hovers.
wxDragResult FileDropTarget::OnEnter(wxCoord, wxCoord, wxDragResult)
{
    return wxDragCopy;
}

wxDragResult FileDropTarget::OnDragOver(wxCoord, wxCoord, wxDragResult)
{
    return wxDragCopy;
}

bool FileDropTarget::OnDrop(wxCoord, wxCoord)
{
    // Disabled while a batch runs or a message box waits: the list is not to change then.
    return list_.IsEnabled();
}

wxDragResult FileDropTarget::OnData(wxCoord x, wxCoord y, wxDragResult)
{
    // wxWidgets hands on what the keys and the source suggest (on Windows
    // "move" when no key is held); the result is what the source is told.
    return wxFileDropTarget::OnData(x, y, wxDragCopy);
}

bool FileDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& files)
{
    add_(files);
    return true;
}

void accept_file_drops(wxWindow& window, wxTextCtrl& list, const FileDropTarget::Add& add)
{
    window.SetDropTarget(new FileDropTarget(list, add));
    for (wxWindow* child : window.GetChildren()) accept_file_drops(*child, list, add);
}

}  // namespace velmora
