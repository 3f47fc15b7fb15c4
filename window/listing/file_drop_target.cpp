#include "listing/file_drop_target.h"

#include "listing/dropped_paths.h"
#include "listing/file_list.h"

#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace velmora {

FileDropTarget::FileDropTarget(wxTextCtrl& list) : list_(list)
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
    DroppedPaths dropped;
    {
        const wxBusyCursor busy;
        dropped = expand_dropped(files);
    }
    if (!dropped.entries.empty()) list_.SetValue(merge_into_file_list(list_.GetValue(), dropped.entries));

    const wxString note = folders_left_out(dropped);
    if (!note.empty()) {
        const long icon = dropped.unreadable.empty() ? wxICON_INFORMATION : wxICON_WARNING;
        wxWindow* const owner = wxGetTopLevelParent(&list_);
        // Once the drop has returned: the file manager waits for it to end.
        list_.CallAfter([note, icon, owner] { wxMessageBox(note, wxString::FromUTF8("提示"), wxOK | icon, owner); });
    }
    return true;
}

void accept_file_drops(wxWindow& window, wxTextCtrl& list)
{
    window.SetDropTarget(new FileDropTarget(list));
    for (wxWindow* child : window.GetChildren()) accept_file_drops(*child, list);
}

}  // namespace velmora
