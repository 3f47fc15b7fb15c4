/*
 * Works out a starting folder and runs the two modal choosers. ChooserFolder and the dialogs do
 * not call each other: the folder from start() has to be handed to a dialog, and the paths it
 * returns to chosen(), for a later dialog to open there. A cancelled dialog gives nullopt, so
 * there is then nothing to remember.
 */
#include "listing/file_chooser.h"

#include "listing/file_list.h"
#include "listing/listed_file.h"
#include "platform/platform.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>

#include <system_error>

namespace velmora {

wxString ChooserFolder::start(const wxString& fileList) const
{
    if (!last_.empty()) return last_;
    const std::vector<wxString> listed = listed_paths(fileList);
    if (listed.empty()) return {};
    // Only the first listed entry is tried, in each reading files_named_by gives of it. The file
    // itself need not exist, as only its parent folder is tested.
    for (const ListedFile& file : files_named_by(listed.front())) {
        std::error_code error;
        const std::filesystem::path folder = std::filesystem::absolute(file.path, error).parent_path();
        if (!error && std::filesystem::is_directory(folder, error)) return path_entry(folder);
    }
    return {};
}

void ChooserFolder::chosen(const wxArrayString& paths)
{
    if (paths.empty()) return;
    // The parent is taken for chosen folders too: after /a/books the next dialog opens in /a.
    last_ = path_entry(to_path(paths.front()).parent_path());
}

std::optional<wxArrayString> choose_brl_files(wxWindow* parent, const wxString& folder)
{
    wxFileDialog dialog(parent, wxString::FromUTF8("選擇 BRL 檔案"), wxString(), wxString(),
                        brl_file_wildcard(), wxFD_OPEN | wxFD_MULTIPLE);
    match_brl_files_by_own_name(dialog);
    if (!folder.empty()) open_in_folder(dialog, folder);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return chosen_paths(dialog);
}

std::optional<wxArrayString> choose_folders(wxWindow* parent, const wxString& folder)
{
    wxDirDialog dialog(parent, wxString::FromUTF8("選擇資料夾"), wxString(),
                       wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST | wxDD_MULTIPLE);
    if (!folder.empty()) open_in_folder(dialog, folder);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return chosen_folders(dialog);
}

}  // namespace velmora
