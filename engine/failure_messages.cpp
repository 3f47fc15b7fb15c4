#include "failure_messages.h"

#include <array>
#include <cstdio>
#include <utility>

#include "files/file_names.h"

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

// A single-byte guess may be wrong for a multi-byte file: `risk` says what
// the rules would do at `byte_offset` to a character that may be there.
CleanupError uncertain_encoding(const std::filesystem::path& file, std::string_view encoding,
                                std::size_t byte_offset, std::string_view risk)
{
    return CleanupError("無法確定檔案" + quoted(file) + "的編碼：以 " + std::string(encoding) + " 讀入時，位元組位置 " +
                        std::to_string(byte_offset) + " " + std::string(risk) + "為免遺失資料，" + kUnchanged +
                        "請將檔案另存為 UTF-8 後再處理。");
}

// Code pages by the names users know them by.
std::string with_common_name(std::string_view encoding)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kCommonNames{{
        {"CP950", "Big5"},
        {"CP936", "GBK"},
        {"CP932", "Shift_JIS"},
        {"CP949", "EUC-KR"},
    }};
    for (const auto& [name, common] : kCommonNames) {
        if (encoding == name) return std::string(encoding) + "（" + std::string(common) + "）";
    }
    return std::string(encoding);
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
                                      std::string_view restore_reason, const std::filesystem::path& saved_as)
{
    return CleanupError("寫入檔案" + quoted(file) + "失敗：" + std::string(reason) + "；還原原本的內容也失敗：" +
                        std::string(restore_reason) + "。原本的內容已另存為" + quoted(saved_as) +
                        "：請把它的內容複製到檔案上，覆蓋可能已損壞的內容，再刪除它；不要刪除檔案後把它改名，"
                        "檔案的擁有者、權限和硬連結才會保持不變（做法見使用說明）。");
}

CleanupError changed_by_another_program(const std::filesystem::path& file)
{
    return CleanupError("檔案" + quoted(file) + "在整理期間被其他程式變更，未寫入任何內容。請關閉正在使用它的程式後再試一次。");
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

CleanupError not_a_text_file(const std::filesystem::path& file, std::size_t nul_offset)
{
    return CleanupError("檔案" + quoted(file) + "在位元組位置 " + std::to_string(nul_offset) +
                        " 有 NUL 位元組，不是純文字檔（可能是圖片、捷徑、文件，或沒有位元組順序記號的 UTF-16）。"
                        "若它是點字檔，請另存為 UTF-8，或存成帶有位元組順序記號（BOM）的 UTF-16。" + kUnchanged);
}

CleanupError not_written_back_exactly(const std::filesystem::path& file, std::string_view encoding,
                                      std::size_t byte_offset)
{
    return CleanupError("檔案" + quoted(file) + "以 " + std::string(encoding) + " 讀入後，無法寫回原本的位元組（從位元組位置 " +
                        std::to_string(byte_offset) +
                        " 起不同，例如同一個字有兩種編碼）。為免改動沒有要整理的文字，" + kUnchanged +
                        "請將檔案另存為 UTF-8 後再處理。");
}

CleanupError uncertain_single_byte_encoding(const std::filesystem::path& file, std::string_view encoding,
                                            std::size_t byte_offset)
{
    return uncertain_encoding(file, encoding, byte_offset, "的行尾空白可能是某個字的一部分，刪掉它可能會損壞文字。");
}

CleanupError uncertain_substitution(const std::filesystem::path& file, std::string_view encoding,
                                    std::size_t byte_offset)
{
    return uncertain_encoding(file, encoding, byte_offset,
                              "要替換的文字緊接在非 ASCII 位元組之後，可能是某個字的一部分，替換它可能會改錯文字。");
}

CleanupError unencodable(const std::filesystem::path& file, std::string_view encoding, char32_t character)
{
    return CleanupError("檔案" + quoted(file) + "整理後的內容有字元 " + code_point_name(character) + " 無法以 " +
                        std::string(encoding) + " 寫回。為免遺失資料，" + kUnchanged);
}

std::string system_encoding_shown(std::string_view encoding)
{
    return "系統預設的 " + std::string(encoding) + "（偵測不出檔案的編碼）";
}

CleanupError readings_disagree(const std::filesystem::path& file, const std::vector<std::string>& readings,
                               std::string_view first, std::string_view second, std::optional<std::size_t> line)
{
    std::string listed;
    for (std::size_t i = 0; i < readings.size(); ++i) {
        if (i != 0) listed += i + 1 == readings.size() ? " 或 " : "、";
        listed += with_common_name(readings[i]);
    }
    const std::string where = line ? "從第 " + std::to_string(*line) + " 行起" : "";
    return CleanupError("無法確定檔案" + quoted(file) + "的編碼：它可以讀成 " + listed + "，但以 " +
                        with_common_name(first) + " 和 " + with_common_name(second) + " 讀入整理的結果" + where +
                        "不同，無法確定哪個才對。為免改錯文字，" + kUnchanged + "請將檔案另存為 UTF-8 後再處理。");
}

CleanupError cannot_query_file(const std::filesystem::path& file, std::string_view reason)
{
    return CleanupError("無法取得檔案" + quoted(file) + "的大小與修改時間：" + std::string(reason) + "。" + kUnchanged);
}

CleanupError read_ended_early(const std::filesystem::path& file, std::size_t count, std::uint64_t size)
{
    return cannot_read(file, "只讀到 " + std::to_string(count) + " 個位元組，但檔案大小是 " + std::to_string(size) +
                                 " 個位元組");
}

CleanupError too_large_for_memory(const std::filesystem::path& file)
{
    return CleanupError("檔案" + quoted(file) + "太大，記憶體不足以整理它。" + kUnchanged +
                        "請關閉其他程式後再試一次；若仍不行，請把它分成幾個較小的檔案。");
}

namespace {

const std::string kCopyFirst = "改寫檔案之前一定要先存好這份副本，以免寫入中途出錯時遺失資料，因此未寫入任何內容，";

std::string folder_named(const std::filesystem::path& folder)
{
    return folder.empty() ? "這個資料夾" : "資料夾" + quoted(folder);
}

}  // namespace

CleanupError copy_not_made(const std::filesystem::path& file, const std::filesystem::path& folder,
                           std::string_view reason)
{
    return CleanupError("無法在檔案" + quoted(file) + "旁邊先另存一份原本的內容：" + std::string(reason) + "。" +
                        kCopyFirst + kUnchanged + "請確認" + folder_named(folder) +
                        "可以寫入，而且磁碟還有至少與這個檔案一樣大的空間，再試一次。");
}

CleanupError no_copy_name_fits(const std::filesystem::path& file, const std::filesystem::path& folder)
{
    return CleanupError("無法在檔案" + quoted(file) + "旁邊先另存一份原本的內容：檔名太長，即使縮短主檔名，副本的檔名（加上「.original」）仍超過" +
                        folder_named(folder) + "允許的長度。" + kCopyFirst + kUnchanged +
                        "請把檔名改短一些（副檔名也算在內），再試一次。");
}

CleanupError with_copy_left(const CleanupError& refusal, const std::filesystem::path& copy, std::string_view reason)
{
    return CleanupError(std::string(refusal.what()) + "另外，寫入前先另存的原本內容" + quoted(copy) + "無法刪除：" +
                        std::string(reason) + "。它與檔案整理前的內容相同，可以自行刪除。");
}

CleanupError with_part_made_copy_left(const CleanupError& refusal, const std::filesystem::path& copy,
                                      std::string_view reason)
{
    return CleanupError(std::string(refusal.what()) + "另外，另存到一半的" + quoted(copy) + "無法刪除：" +
                        std::string(reason) + "。它可能不完整，請自行刪除，不要用它取代檔案。");
}

std::string cleaned_but_copy_left(const std::filesystem::path& file, const std::filesystem::path& copy,
                                  std::string_view reason)
{
    return "檔案" + quoted(file) + "已整理並存檔，但寫入前先另存的原本內容" + quoted(copy) + "無法刪除：" +
           std::string(reason) + "。確認" + quoted(file) + "無誤後，可以自行刪除" + quoted(copy) + "。";
}

}  // namespace velmora
