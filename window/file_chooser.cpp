#include "file_chooser.h"

#include "platform.h"

#include <wx/filedlg.h>

namespace velmora {

std::optional<wxArrayString> choose_brl_files(wxWindow* parent)
{
    wxFileDialog dialog(parent, wxString::FromUTF8("選擇 BRL 檔案"), wxString(), wxString(),
                        brl_file_wildcard(), wxFD_OPEN | wxFD_MULTIPLE);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    // With several files selectable, only GetPaths() reports the choice.
    wxArrayString paths;
    dialog.GetPaths(paths);
    return paths;
}

}  // namespace velmora
