/*
 * Walks the listed lines one at a time, cleaning each file that exists and showing a box for each
 * line before going on to the next. Nothing is caught here: an exception from the lookup or the
 * cleaning passes straight to the caller, and in_hand is how the caller learns which file it
 * concerned.
 */
#include "batch_run.h"

#include "file_list.h"

namespace velmora {

namespace {

const wxString kError = wxString::FromUTF8("錯誤");
const wxString kDone = wxString::FromUTF8("完成");

Message done_message(const ListedFile& file, const std::optional<KeptCopy>& kept)
{
    wxString text = wxString::FromUTF8("已處理完成：\n\n") + file.shown;
    // The file is cleaned all the same; the user is told which copy to delete.
    if (kept) text += "\n\n" + wxString::FromUTF8(kept->notice);
    return {text, kDone, MessageIcon::information};
}

}  // namespace

void run_batch(const wxString& file_list, BatchPorts& ports, ListedFile& in_hand)
{
    const std::vector<wxString> lines = listed_paths(file_list);
    if (lines.empty()) {
        ports.show({wxString::FromUTF8("沒有輸入檔案！"), kError, MessageIcon::error});
        return;
    }
    for (const wxString& line : lines) {
        const std::optional<ListedFile> file = existing_file_named_by(line, in_hand);
        if (file) {
            // The argument is evaluated first, so the box appears only after clean has returned;
            // if it throws, no completion message is shown.
            ports.show(done_message(*file, ports.clean(*file)));
        } else {
            ports.show({wxString::FromUTF8("檔案不存在：\n") + line, kError, MessageIcon::error});
        }
        // Asked after the box is dismissed, since the request may arrive while it is open;
        // returning here also skips the closing message.
        if (ports.stop_requested()) return;
    }
    ports.show({wxString::FromUTF8("全部檔案處理完成！"), kDone, MessageIcon::information});
}

Message failure_message(const wxString& shown_path, std::string_view reason)
{
    return {wxString::FromUTF8("處理失敗：\n\n") + shown_path + "\n\n" +
                wxString::FromUTF8(reason.data(), reason.size()),
            kError, MessageIcon::error};
}

Message failure_message(const wxString& shown_path, const std::exception& failure)
{
    // The pointer form of dynamic_cast gives null for other exception types instead of throwing,
    // and those fall back to what().
    const auto* refusal = dynamic_cast<const CleanupError*>(&failure);
    return failure_message(shown_path, refusal != nullptr ? refusal->reason() : failure.what());
}

}  // namespace velmora
