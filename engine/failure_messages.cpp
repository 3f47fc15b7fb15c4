#include "failure_messages.h"

#include <cstdio>

#include "file_names.h"

namespace velmora {

namespace {

const std::string kUnchanged = "檔案未變更。";

std::string quoted(const std::filesystem::path& file) { return "「" + display_name(file) + "」"; }

std::string code_point_name(char32_t c)
{
    char name[16];
    std::snprintf(name, sizeof name, "U+%04lX", static_cast<unsigned long>(c));
    return name;
}

}  // namespace

CleanupError cannot_open_for_reading(const std::filesystem::path& file, std::string_view reason)
{
    return CleanupError("無法開啟檔案" + quoted(file) + "來讀取：" + std::string(reason) + "。" + kUnchanged);
}

CleanupError cannot_read(const std::filesystem::path& file, std::string_view reason)
{
    return CleanupError("讀取檔案" + quoted(file) + "時發生錯誤：" + std::string(reason) + "。" + kUnchanged);
}

CleanupError cannot_open_for_writing(const std::filesystem::path& file, std::string_view reason)
{
    return CleanupError("無法開啟檔案" + quoted(file) + "來寫入：" + std::string(reason) + "。" + kUnchanged);
}

CleanupError locked_by_another_program(const std::filesystem::path& file, std::string_view reason)
{
    return CleanupError("檔案" + quoted(file) + "正被其他程式鎖定，無法寫入：" + std::string(reason) + "。" +
                        kUnchanged);
}

CleanupError write_failed_and_restored(const std::filesystem::path& file, std::string_view reason)
{
    return CleanupError("寫入檔案" + quoted(file) + "失敗：" + std::string(reason) + "。已還原原本的內容，" +
                        kUnchanged);
}

CleanupError write_and_restore_failed(const std::filesystem::path& file, std::string_view reason,
                                      std::string_view restore_reason)
{
    return CleanupError("寫入檔案" + quoted(file) + "失敗：" + std::string(reason) + "；還原原本的內容也失敗：" +
                        std::string(restore_reason) + "。檔案可能已損壞，請從備份取回。");
}

CleanupError no_codec(const std::filesystem::path& file, std::string_view encoding, std::string_view why)
{
    return CleanupError("檔案" + quoted(file) + "的編碼是 " + std::string(encoding) + "，但" + std::string(why) +
                        "，無法處理。" + kUnchanged);
}

CleanupError undecodable(const std::filesystem::path& file, std::string_view encoding, std::size_t byte_offset)
{
    return CleanupError("檔案" + quoted(file) + "在位元組位置 " + std::to_string(byte_offset) + " 有無法以 " +
                        std::string(encoding) + " 解讀的內容。為免遺失資料，" + kUnchanged);
}

CleanupError unencodable(const std::filesystem::path& file, std::string_view encoding, char32_t character)
{
    return CleanupError("檔案" + quoted(file) + "整理後的內容有字元 " + code_point_name(character) + " 無法以 " +
                        std::string(encoding) + " 寫回。為免遺失資料，" + kUnchanged);
}

}  // namespace velmora
