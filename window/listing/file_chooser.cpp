#include "listing/file_chooser.h"

#include "platform/platform.h"

#include <wx/filedlg.h>

namespace velmora {

std::optional<wxArrayString> choose_brl_files(wxWindow* parent)
{
    wxFileDialog dialog(parent, wxString::FromUTF8("選擇 BRL 檔案"), wxString(), wxString(),
                        brl_file_wildcard(), wxFD_OPEN | wxFD_MULTIPLE);
    match_brl_files_by_own_name(dialog);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return chosen_paths(dialog);
}

}  // namespace velmora
