#include "platform_words.h"

namespace velmora {

// Read-only here is the owner's missing write permission: GNOME Files and
// its kin show it under 內容 → 權限.
std::string read_only_step()
{
    return "請在檔案管理員中開啟檔案的「內容」，在「權限」分頁讓擁有者可以讀取和寫入"
           "（或在終端機執行 chmod u+w 加上檔名），";
}

}  // namespace velmora
