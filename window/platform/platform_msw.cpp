// Windows: UTF-16 file names, and the system's own file dialog.
#include "platform/platform.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace velmora {

std::filesystem::path to_path(const wxString& entry)
{
    // Windows paths are UTF-16: build from the wide string as it is.
    return std::filesystem::path(entry.ToStdWstring());
}

wxString path_entry(const std::filesystem::path& path)
{
    return {path.native()};
}

std::optional<ListedFile> file_url_target(const wxString& address)
{
    if (!address.Lower().StartsWith("file:")) return std::nullopt;
    // wxWidgets turns file:///C:/a%20b.brl into C:\a b.brl, and
    // file://server/share/… into a network path.
    const wxString path = wxFileSystem::URLToFileName("file:" + address.Mid(5)).GetFullPath();
    if (path.empty()) return std::nullopt;
    return ListedFile{path, to_path(path)};
}

wxString brl_file_wildcard()
{
    // Windows matches patterns whatever the case.
    return "BRL files (*.brl)|*.brl|" + wxString::FromUTF8("所有檔案 (*.*)") + "|*.*";
}

wxArrayString chosen_paths(const wxFileDialog& dialog)
{
    // With several files selectable, only GetPaths() reports the choice.
    wxArrayString paths;
    dialog.GetPaths(paths);
    return paths;
}

wxArrayString chosen_folders(const wxDirDialog& dialog)
{
    wxArrayString paths;
    dialog.GetPaths(paths);
    return paths;
}

void open_in_folder(wxFileDialog& dialog, const wxString& folder)
{
    dialog.SetDirectory(folder);
}

void open_in_folder(wxDirDialog& dialog, const wxString& folder)
{
    dialog.SetPath(folder);
}

void match_brl_files_by_own_name(wxFileDialog&)
{
    // Windows names are UTF-16: the pattern sees the file's own name.
}

void ignore_file_size_signal()
{
    // Windows has no such signal: a write past a limit fails with an error.
}

void name_after_label(wxTextCtrl&, wxStaticText&)
{
    // Windows screen readers name a box after the static text created just before it.
}

// Windows' screen readers ask the window itself what it is; nothing is
// changed here, and the Windows robot reports the role oleacc gives it.
void announce_as_dialog(wxTopLevelWindow&) {}

void pass_close_requests_through_modal_boxes(wxTopLevelWindow&)
{
    // A window that a message box has disabled still gets its WM_CLOSE.
}

}  // namespace velmora
