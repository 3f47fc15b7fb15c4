#include "platform_words.h"

namespace velmora {

// Read-only here is the file's attribute, a box in Explorer's 內容.
std::string read_only_step() { return "請在檔案的內容中取消「唯讀」，"; }

}  // namespace velmora
