#include "batch_run.h"

#include "file_list.h"
#include "platform.h"
#include "velmora/engine.h"

namespace velmora {

namespace {

const wxString kError = wxString::FromUTF8("錯誤");
const wxString kDone = wxString::FromUTF8("完成");

}  // namespace

void run_batch(const wxString& file_list, BatchPorts& ports)
{
    const std::vector<wxString> paths = listed_paths(file_list);
    if (paths.empty()) {
        ports.show({wxString::FromUTF8("沒有輸入檔案！"), kError, MessageIcon::error});
        return;
    }
    for (const wxString& shown : paths) {
        const ListedFile file{shown, to_path(shown)};
        if (!is_existing_regular_file(file.path)) {
            ports.show({wxString::FromUTF8("檔案不存在：\n") + shown, kError, MessageIcon::error});
            continue;
        }
        ports.clean(file);
        ports.show({wxString::FromUTF8("已處理完成：\n\n") + shown, kDone, MessageIcon::information});
    }
    ports.show({wxString::FromUTF8("全部檔案處理完成！"), kDone, MessageIcon::information});
}

Message failure_message(const wxString& shown_path, std::string_view reason)
{
    return {wxString::FromUTF8("處理失敗：\n\n") + shown_path + "\n\n" +
                wxString::FromUTF8(reason.data(), reason.size()),
            kError, MessageIcon::error};
}

}  // namespace velmora
