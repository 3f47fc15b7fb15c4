#include "encodings/encoding_detection.h"

#include <uchardet.h>

#include <memory>

#include "encodings/encoding_names.h"
#include "files/file_io.h"

namespace velmora {

EncodingName detect_encoding(std::string_view bytes)
{
    const std::unique_ptr<std::remove_pointer_t<uchardet_t>, decltype(&uchardet_delete)> detector(
        uchardet_new(), &uchardet_delete);
    if (!detector) throw CleanupError("無法啟動編碼偵測：記憶體不足。");
    if (uchardet_handle_data(detector.get(), bytes.data(), bytes.size()) != 0) {
        throw CleanupError("編碼偵測失敗：記憶體不足。");
    }
    uchardet_data_end(detector.get());
    const std::string_view name = uchardet_get_charset(detector.get());
    if (name.empty()) return std::nullopt;
    if (name == "UTF-8" && bytes.starts_with("\xEF\xBB\xBF")) return std::string(kUtf8WithSignature);
    return std::string(name);
}

EncodingName myFileCode(const std::filesystem::path& path) { return detect_encoding(read_file(path).bytes); }

}  // namespace velmora
