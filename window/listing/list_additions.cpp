#include "listing/list_additions.h"

#include "listing/file_list.h"
#include "listing/folder_walk_dialog.h"

#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <chrono>
#include <memory>

namespace velmora {

namespace {

// Long enough for a folder of a few hundred files on a local disk, short
// enough that no dialog flashes up for it.
constexpr std::chrono::milliseconds kMoment{400};

void take_into_list(wxTextCtrl& list, const DroppedPaths& dropped, const LaterPart& later)
{
    if (!dropped.entries.empty()) list.SetValue(merge_into_file_list(list.GetValue(), dropped.entries));
    const wxString note = folders_left_out(dropped);
    if (note.empty()) return;
    const long icon = dropped.unreadable.empty() && dropped.withLineBreaks.empty() ? wxICON_INFORMATION : wxICON_WARNING;
    wxWindow* const owner = wxGetTopLevelParent(&list);
    later([note, icon, owner] { wxMessageBox(note, wxString::FromUTF8("提示"), wxOK | icon, owner); });
}

}  // namespace

void add_to_file_list(wxTextCtrl& list, const wxArrayString& paths, const LaterPart& later)
{
    auto walk = std::make_shared<PathsWalk>(paths);
    {
        const wxBusyCursor busy;
        if (walk->finished_within(kMoment)) {
            take_into_list(list, walk->result(), later);
            return;
        }
    }
    later([&list, walk, later] {
        if (wait_for_walk(wxGetTopLevelParent(&list), *walk)) take_into_list(list, walk->result(), later);
    });
}

}  // namespace velmora
