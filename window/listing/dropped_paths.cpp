/*
 * Turns dropped or chosen paths into list entries and then words what had to be left out. Each
 * entry is either taken as it is or, when it is a folder, replaced by the BRL files found in it.
 * Whatever cannot be listed is sorted into separate groups, which folders_left_out later turns
 * into one message.
 */
#include "listing/dropped_paths.h"

#include "listing/file_list.h"
#include "platform/platform.h"

#include <system_error>

namespace velmora {

namespace {

// A box is no place for thousands of names: the first few say enough.
constexpr std::size_t kNamesShown = 10;

// The break itself cannot be shown in a line of the box.
wxString with_breaks_shown(const wxString& name)
{
    wxString shown;
    for (const wxString& part : split_file_list(name)) {
        if (!shown.empty()) shown += wxString::FromUTF8("↵");
        shown += part;
    }
    return shown;
}

}  // namespace

DroppedPaths expand_dropped(const wxArrayString& dropped, WalkControl& control)
{
    DroppedPaths expanded;
    // Both single files and files found in folders pass through here, so no name with a line break
    // can reach entries.
    const auto add = [&expanded](const wxString& entry) {
        if (holds_line_break(entry)) {
            expanded.withLineBreaks.push_back(entry);
        } else {
            expanded.entries.push_back(entry);
        }
    };
    for (const wxString& entry : dropped) {
        const std::filesystem::path path = to_path(entry);
        std::error_code error;
        // The error_code overload returns false instead of throwing, so a path that is missing or
        // cannot be examined is kept as a plain entry.
        if (!std::filesystem::is_directory(path, error)) {
            // The readable form of a name that is not UTF-8, as the list keeps it.
            add(path_entry(path));
            continue;
        }
        const FolderListing listing = list_brl_files(path, control);
        // A stopped walk adds nothing from the current folder; entries gathered from earlier paths
        // remain, and stopped marks the result as incomplete.
        if (listing.stopped) {
            expanded.stopped = true;
            return expanded;
        }
        for (const std::filesystem::path& file : listing.files) add(path_entry(file));
        for (const std::filesystem::path& folder : listing.unreadable) {
            expanded.unreadable.push_back(path_entry(folder));
        }
        // With an unreadable folder inside, BRL files might still exist there, so the folder is
        // reported as unreadable only and not as having none.
        if (listing.files.empty() && listing.unreadable.empty()) expanded.withoutBrlFiles.push_back(path_entry(path));
    }
    return expanded;
}

DroppedPaths expand_dropped(const wxArrayString& dropped)
{
    // This control is local, so the caller has no means of stopping the walk.
    WalkControl control;
    return expand_dropped(dropped, control);
}

wxString folders_left_out(const DroppedPaths& dropped)
{
    wxString text;
    const auto add = [&text](const wxString& paragraph) {
        if (!text.empty()) text += "\n\n";
        text += paragraph;
    };
    if (!dropped.withLineBreaks.empty()) {
        wxString names = wxString::FromUTF8("檔名含有換行字元，無法列入清單：");
        for (std::size_t i = 0; i < dropped.withLineBreaks.size() && i < kNamesShown; ++i) {
            names += "\n" + with_breaks_shown(dropped.withLineBreaks[i]);
        }
        // The number is the total, not the remainder: 12 names give ten lines followed by "……共 12
        // 個", while exactly ten give no such line.
        if (dropped.withLineBreaks.size() > kNamesShown) {
            names += wxString::Format(wxString::FromUTF8("\n……共 %zu 個"), dropped.withLineBreaks.size());
        }
        add(names);
    }
    for (const wxString& folder : dropped.withoutBrlFiles) {
        add(wxString::FromUTF8("資料夾「") + folder + wxString::FromUTF8("」裡沒有 BRL 檔案。"));
    }
    for (const wxString& folder : dropped.unreadable) {
        add(wxString::FromUTF8("無法讀取資料夾「") + folder +
            wxString::FromUTF8("」，其中的 BRL 檔案沒有全部加入。請確認你有權限開啟這個資料夾，再拖放或選擇一次。"));
    }
    return text;
}

}  // namespace velmora
