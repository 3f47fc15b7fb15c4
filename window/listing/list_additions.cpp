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

// The merge looks up every listed file, which on a share that is gone can
// take long: it is made on the walk's thread, from the list as it was then.
struct Addition {
    wxString listBefore;
    wxString merged;
};

void take_into_list(wxTextCtrl& list, const DroppedPaths& dropped, const Addition& addition, const LaterPart& later)
{
    if (!dropped.entries.empty()) {
        const wxString now = list.GetValue();
        list.SetValue(now == addition.listBefore ? addition.merged : merge_into_file_list(now, dropped.entries));
    }
    const wxString note = folders_left_out(dropped);
    if (note.empty()) return;
    const long icon = dropped.unreadable.empty() && dropped.withLineBreaks.empty() ? wxICON_INFORMATION : wxICON_WARNING;
    wxWindow* const owner = wxGetTopLevelParent(&list);
    later([note, icon, owner] { wxMessageBox(note, wxString::FromUTF8("提示"), wxOK | icon, owner); });
}

}  // namespace

void add_to_file_list(wxTextCtrl& list, const wxArrayString& paths, const LaterPart& later)
{
    auto addition = std::make_shared<Addition>();
    addition->listBefore = list.GetValue();
    // The walk's thread writes `merged` before it reports its end, and it is read only after.
    auto walk = std::make_shared<PathsWalk>(paths, [addition](const wxArrayString& dropped, WalkControl& control) {
        DroppedPaths found = expand_dropped(dropped, control);
        if (!found.stopped && !found.entries.empty()) {
            addition->merged = merge_into_file_list(addition->listBefore, found.entries);
        }
        return found;
    });
    {
        const wxBusyCursor busy;
        if (walk->finished_within(kMoment)) {
            take_into_list(list, walk->result(), *addition, later);
            return;
        }
    }
    later([&list, walk, addition, later] {
        if (wait_for_walk(wxGetTopLevelParent(&list), *walk)) take_into_list(list, walk->result(), *addition, later);
    });
}

}  // namespace velmora
