#include "listing/dropped_paths.h"

#include "listing/folder_listing.h"
#include "platform/platform.h"

#include <system_error>

namespace velmora {

DroppedPaths expand_dropped(const wxArrayString& dropped)
{
    DroppedPaths expanded;
    for (const wxString& entry : dropped) {
        const std::filesystem::path path = to_path(entry);
        std::error_code error;
        if (!std::filesystem::is_directory(path, error)) {
            expanded.entries.push_back(entry);
            continue;
        }
        const FolderListing listing = list_brl_files(path);
        for (const std::filesystem::path& file : listing.files) expanded.entries.push_back(path_entry(file));
        for (const std::filesystem::path& folder : listing.unreadable) {
            expanded.unreadable.push_back(path_entry(folder));
        }
        if (listing.files.empty() && listing.unreadable.empty()) expanded.withoutBrlFiles.push_back(entry);
    }
    return expanded;
}

wxString folders_left_out(const DroppedPaths& dropped)
{
    wxString text;
    const auto add = [&text](const wxString& paragraph) {
        if (!text.empty()) text += "\n\n";
        text += paragraph;
    };
    for (const wxString& folder : dropped.withoutBrlFiles) {
        add(wxString::FromUTF8("資料夾「") + folder + wxString::FromUTF8("」裡沒有 BRL 檔案。"));
    }
    for (const wxString& folder : dropped.unreadable) {
        add(wxString::FromUTF8("無法讀取資料夾「") + folder +
            wxString::FromUTF8("」，其中的 BRL 檔案沒有全部加入。請確認你有權限開啟這個資料夾，再拖放一次。"));
    }
    return text;
}

}  // namespace velmora
