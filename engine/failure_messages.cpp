#include "failure_messages.h"

#include <array>
#include <cstdio>
#include <functional>
#include <utility>

#include "encodings/encoding_names.h"
#include "files/file_names.h"
#include "platform_words.h"

namespace velmora {

namespace {

const std::string kUnchanged = "檔案未變更。";
// How a next step ends, after "，": the default mode's boxes come one file at
// a time; batch mode's results list every file, and starting again with all
// of them would clean the done ones once more.
const std::string kTryAgain = "再按「送出開始處理」。";
const std::string kTryAgainInBatch = "按「只留下未完成的檔案」，再按「送出開始處理」。";

std::string quoted(const std::filesystem::path& file) { return "「" + display_name(file) + "」"; }

// How a sentence names the file it is about ("檔案「…」" or "這個檔案"), and
// how its next step ends.
struct Subject {
    std::string file;
    std::string try_again;
};

// A message about one file, made three times: naming the file; saying
// "這個檔案" for a box that shows its name above the message; and so again
// for batch mode's results, with their own next step.
CleanupError about(const std::filesystem::path& file, const std::function<std::string(const Subject&)>& text)
{
    return CleanupError(text({"檔案" + quoted(file), kTryAgain}), text({"這個檔案", kTryAgain}),
                        text({"這個檔案", kTryAgainInBatch}));
}

// The same failure with more said after it, in all its forms.
CleanupError followed_by(const CleanupError& refusal, const std::string& more)
{
    return CleanupError(std::string(refusal.what()) + more, std::string(refusal.reason()) + more,
                        std::string(refusal.batch_reason()) + more);
}

// Converting the file is the user's to do, in the programs they have.
std::string save_as_utf8(const Subject& subject)
{
    return "請用點字編輯軟體或記事本開啟，另存為「UTF-8」編碼後，" + subject.try_again;
}

std::string code_point_name(char32_t c)
{
    char name[16];
    std::snprintf(name, sizeof name, "U+%04lX", static_cast<unsigned long>(c));
    return name;
}

enum class Access { read, write };

// What a failed call's cause means for `subject`, and what the user can do
// about it; empty where the cause is not one users know what to do about.
std::string cause_and_step(SystemCause cause, const Subject& subject, Access access)
{
    const std::string verb = access == Access::read ? "讀取" : "寫入";
    const std::string& file = subject.file;
    switch (cause) {
    case SystemCause::read_only: return file + "設為唯讀。" + read_only_step() + subject.try_again;
    case SystemCause::read_only_disk:
        return file + "所在的磁碟只能讀取，不能寫入（例如打開了防寫開關的隨身碟或記憶卡、光碟）。"
                      "請關閉防寫，或把檔案複製到可以寫入的磁碟，再整理那一份。";
    case SystemCause::in_use:
        return file + "正被其他程式開啟或鎖定（例如點字編輯軟體或 Word）。請關閉正在使用它的程式，" +
               subject.try_again;
    case SystemCause::no_permission:
        return "您沒有" + verb + file + "的權限，或沒有開啟它所在資料夾的權限。請確認您的帳號可以" + verb +
               "這個檔案，也可以開啟它所在的每一層資料夾（必要時請電腦的管理員協助），" + subject.try_again;
    case SystemCause::disk_full:
        return file + "所在的磁碟已滿，或您的磁碟配額已用完。請刪除或搬走不需要的檔案，騰出空間後，" +
               subject.try_again;
    case SystemCause::device_gone:
        return file + "所在的磁碟、隨身碟或網路磁碟無法存取：它可能已拔除、斷線或故障。請確認它已接好、網路已連上，" +
               subject.try_again;
    case SystemCause::out_of_memory: return "記憶體不足，無法處理" + file + "。請關閉其他程式後，" + subject.try_again;
    case SystemCause::other: break;
    }
    return {};
}

// What was being done to the file, said of the words that name it.
using Doing = std::function<std::string(const std::string& file)>;

// A call that failed while `doing` something to the file: the cause in plain
// words and the next step, `after` (what became of the file), then the
// system's own words for whoever must dig further. A cause users cannot act
// on keeps the system's words in their place.
CleanupError failed_call(const std::filesystem::path& file, const Doing& doing, const SystemErrorText& reason,
                         Access access, const std::string& after)
{
    return about(file, [&](const Subject& subject) {
        const std::string step = cause_and_step(reason.cause, subject, access);
        if (step.empty()) return doing(subject.file) + "：" + reason.words + "。" + after;
        return step + after + "（" + doing("檔案") + "：" + reason.words + "）";
    });
}

// A single-byte guess may be wrong for a multi-byte file: `risk` says what
// the rules would do to a character that may be there, and `where` what
// stands at `byte_offset`.
CleanupError uncertain_encoding(const std::filesystem::path& file, std::string_view encoding,
                                std::size_t byte_offset, std::string_view risk, std::string_view where)
{
    return about(file, [&](const Subject& subject) {
        return subject.file + "沒有標明編碼，無法確定其中的文字該怎麼讀：" + std::string(risk) + save_as_utf8(subject) +
               "為免改壞文字，" + kUnchanged + "（只能猜它是 " + known_encoding_name(encoding) + "；位元組位置 " +
               std::to_string(byte_offset) + " " + std::string(where) + "）";
    });
}

struct EncodingLanguage {
    std::string_view name;      // as the detector or the codec spells it, in capitals
    std::string_view shown;     // the name people know, where it differs
    std::string_view language;  // what it is for
};

// Encodings by the names users know them by, and the languages they are for.
constexpr std::array<EncodingLanguage, 47> kEncodingLanguages{{
    {"ISO-8859-1", "Latin-1", "西歐"},      {"WINDOWS-1252", "Latin-1", "西歐"}, {"CP1252", "Latin-1", "西歐"},
    {"LATIN1", "Latin-1", "西歐"},          {"ISO-8859-15", "Latin-9", "西歐"},  {"ISO-8859-2", "", "中歐"},
    {"WINDOWS-1250", "", "中歐"},           {"CP1250", "", "中歐"},              {"ISO-8859-3", "", "南歐"},
    {"ISO-8859-4", "", "北歐"},             {"ISO-8859-10", "", "北歐"},         {"ISO-8859-13", "", "波羅的海語"},
    {"WINDOWS-1257", "", "波羅的海語"},     {"CP1257", "", "波羅的海語"},        {"ISO-8859-16", "", "東南歐"},
    {"ISO-8859-5", "", "俄文"},             {"WINDOWS-1251", "", "俄文"},        {"CP1251", "", "俄文"},
    {"KOI8-R", "", "俄文"},                 {"KOI8-U", "", "烏克蘭文"},          {"IBM855", "", "俄文"},
    {"IBM866", "", "俄文"},                 {"MAC-CYRILLIC", "", "俄文"},        {"ISO-8859-7", "", "希臘文"},
    {"WINDOWS-1253", "", "希臘文"},         {"CP1253", "", "希臘文"},            {"ISO-8859-9", "", "土耳其文"},
    {"WINDOWS-1254", "", "土耳其文"},       {"CP1254", "", "土耳其文"},          {"ISO-8859-8", "", "希伯來文"},
    {"WINDOWS-1255", "", "希伯來文"},       {"CP1255", "", "希伯來文"},          {"ISO-8859-6", "", "阿拉伯文"},
    {"WINDOWS-1256", "", "阿拉伯文"},       {"CP1256", "", "阿拉伯文"},          {"WINDOWS-1258", "", "越南文"},
    {"CP1258", "", "越南文"},               {"VISCII", "", "越南文"},            {"TIS-620", "", "泰文"},
    {"WINDOWS-874", "", "泰文"},            {"ISO-8859-11", "", "泰文"},         {"EUC-JP", "", "日文"},
    {"ISO-2022-JP", "", "日文"},            {"ISO-2022-KR", "", "韓文"},         {"ISO-2022-CN", "", "簡體中文"},
    {"HZ-GB-2312", "", "簡體中文"},         {"EUC-TW", "", "繁體中文"},
}};

// The name people know and the language, or the name as given and nothing.
std::pair<std::string, std::string> known_name_and_language(std::string_view encoding)
{
    switch (double_byte_code_page(encoding)) {
    case 950: return {"Big5", "繁體中文"};
    case 936: return {"GBK", "簡體中文"};
    case 932: return {"Shift_JIS", "日文"};
    case 949: return {"EUC-KR", "韓文"};
    default: break;
    }
    const std::string key = upper_case(encoding);
    for (const EncodingLanguage& known : kEncodingLanguages) {
        if (key == known.name) {
            return {std::string(known.shown.empty() ? encoding : known.shown), std::string(known.language)};
        }
    }
    return {std::string(encoding), ""};
}

}  // namespace

std::string known_encoding_name(std::string_view encoding)
{
    const auto [name, language] = known_name_and_language(encoding);
    return language.empty() ? name : name + "（" + language + "）";
}

std::string system_encoding_shown(std::string_view encoding)
{
    const auto [name, language] = known_name_and_language(encoding);
    return name + "（" + (language.empty() ? "" : language + "；") + "這台電腦預設的編碼，偵測不出檔案的編碼）";
}

namespace {

CleanupError cannot_open_for_reading(const std::filesystem::path& file, const SystemErrorText& reason)
{
    return failed_call(
        file, [](const std::string& subject) { return "無法開啟" + subject + "來讀取"; }, reason, Access::read, kUnchanged);
}

CleanupError cannot_read(const std::filesystem::path& file, const SystemErrorText& reason)
{
    return failed_call(
        file, [](const std::string& subject) { return "讀取" + subject + "時發生錯誤"; }, reason, Access::read, kUnchanged);
}

CleanupError cannot_open_for_writing(const std::filesystem::path& file, const SystemErrorText& reason)
{
    return failed_call(
        file, [](const std::string& subject) { return "無法開啟" + subject + "來寫入"; }, reason, Access::write, kUnchanged);
}

CleanupError locked_by_another_program(const std::filesystem::path& file, const SystemErrorText& reason)
{
    return failed_call(
        file, [](const std::string& subject) { return subject + "正被其他程式鎖定，無法寫入"; }, reason, Access::write,
        kUnchanged);
}

CleanupError write_failed_and_restored(const std::filesystem::path& file, const SystemErrorText& reason)
{
    return failed_call(
        file, [](const std::string& subject) { return "寫入" + subject + "失敗"; }, reason, Access::write,
        "已還原原本的內容，" + kUnchanged);
}

CleanupError write_and_restore_failed(const std::filesystem::path& file, const SystemErrorText& reason,
                                      const SystemErrorText& restore_reason, const std::filesystem::path& saved_as)
{
    return about(file, [&](const Subject& subject) {
        return "寫入" + subject.file + "失敗：" + reason.words + "；還原原本的內容也失敗：" + restore_reason.words +
               "。原本的內容已另存為" + quoted(saved_as) +
               "：請把它的內容複製到檔案上，覆蓋可能已損壞的內容，再刪除它；不要刪除檔案後把它改名，"
               "檔案的擁有者、權限和硬連結才會保持不變（做法見使用說明）。";
    });
}

CleanupError changed_by_another_program(const std::filesystem::path& file)
{
    return about(file, [](const Subject& subject) {
        return subject.file + "在整理期間被其他程式變更，未寫入任何內容。請關閉正在使用它的程式後，" + subject.try_again;
    });
}

CleanupError not_a_text_file(const std::filesystem::path& file, std::size_t nul_offset)
{
    return about(file, [&](const Subject& subject) {
        return subject.file + "含有不是文字的內容，可能不是點字檔（例如圖片、捷徑或文件檔），或已損壞。若它是點字檔，" +
               save_as_utf8(subject) + kUnchanged + "（位元組位置 " + std::to_string(nul_offset) +
               " 有 NUL 位元組；以 UTF-16 儲存而沒有位元組順序記號的文字也會如此）";
    });
}

// `why` completes "its encoding is X, but …".
CleanupError no_codec(const std::filesystem::path& file, std::string_view encoding, Refusal::Missing missing,
                      std::string_view why)
{
    return about(file, [&](const Subject& subject) {
        const std::string seen = missing == Refusal::Missing::byte_order
                                     ? "無法確定" + subject.file + "的文字該怎麼讀，無法整理它。"
                                     : "這台電腦無法讀寫" + subject.file + "所用的文字編碼，無法整理它。";
        return seen + save_as_utf8(subject) + kUnchanged + "（它的編碼是 " + known_encoding_name(encoding) + "，但" +
               std::string(why) + "）";
    });
}

CleanupError undecodable(const std::filesystem::path& file, std::string_view encoding, std::size_t byte_offset)
{
    return about(file, [&](const Subject& subject) {
        return subject.file +
               "有一部分文字讀不出來：它可能混用了不同的編碼，或已經損壞。請用點字編輯軟體或記事本開啟，"
               "找出顯示成亂碼的文字並修正，另存為「UTF-8」編碼後，" +
               subject.try_again + "為免遺失資料，" + kUnchanged + "（位元組位置 " + std::to_string(byte_offset) +
               " 的內容無法以 " + known_encoding_name(encoding) + " 讀出）";
    });
}

CleanupError not_written_back_exactly(const std::filesystem::path& file, std::string_view encoding,
                                      std::size_t byte_offset)
{
    return about(file, [&](const Subject& subject) {
        return subject.file + "有些字無法照原樣存回它的編碼，整理它會改動沒有要整理的文字（例如同一個字有兩種編碼）。" +
               save_as_utf8(subject) + "為免改動文字，" + kUnchanged + "（用 " + known_encoding_name(encoding) +
               " 讀寫時，從位元組位置 " + std::to_string(byte_offset) + " 起的內容無法原樣寫回）";
    });
}

CleanupError uncertain_single_byte_encoding(const std::filesystem::path& file, std::string_view encoding,
                                            std::size_t byte_offset)
{
    return uncertain_encoding(file, encoding, byte_offset, "行尾的空白可能是某個字的一部分，刪掉它可能會損壞文字。",
                              "的行尾空白緊接在另一個非 ASCII 位元組之後");
}

CleanupError uncertain_substitution(const std::filesystem::path& file, std::string_view encoding,
                                    std::size_t byte_offset)
{
    return uncertain_encoding(file, encoding, byte_offset, "要替換的文字可能是某個字的一部分，替換它可能會改錯文字。",
                              "要替換的文字緊接在非 ASCII 位元組之後");
}

CleanupError unencodable(const std::filesystem::path& file, std::string_view encoding, char32_t character)
{
    return about(file, [&](const Subject& subject) {
        return subject.file + "整理後有一個字無法以它原本的編碼存回。" + save_as_utf8(subject) + "為免遺失資料，" +
               kUnchanged + "（字元 " + code_point_name(character) + " 無法以 " + known_encoding_name(encoding) +
               " 寫回）";
    });
}

CleanupError too_large_to_convert(const std::filesystem::path& file, std::string_view encoding)
{
    return about(file, [&](const Subject& subject) {
        return subject.file + "太大，無法轉換它的編碼。請把它分成幾個較小的檔案，或另存為「UTF-8」編碼後，" +
               subject.try_again + kUnchanged + "（無法以 " + known_encoding_name(encoding) + " 轉換，上限約 2 GB）";
    });
}

CleanupError conversion_failed(const std::filesystem::path& file, std::string_view encoding, unsigned long code)
{
    return about(file, [&](const Subject& subject) {
        return "Windows 無法轉換" + subject.file + "的編碼。" + save_as_utf8(subject) + kUnchanged + "（以 " +
               known_encoding_name(encoding) + " 轉換時發生錯誤，Windows 錯誤碼 " + std::to_string(code) + "）";
    });
}

CleanupError readings_disagree(const std::filesystem::path& file, const std::vector<std::string>& readings,
                               std::string_view first, std::string_view second, std::optional<std::size_t> line)
{
    std::string listed;
    for (std::size_t i = 0; i < readings.size(); ++i) {
        if (i != 0) listed += "、";
        listed += known_encoding_name(readings[i]);
    }
    const std::string where = line ? "從第 " + std::to_string(*line) + " 行起" : "";
    return about(file, [&](const Subject& subject) {
        return subject.file + "沒有標明編碼，用幾種中文編碼讀出來的結果不同，無法確定哪一種才對。"
                              "請用點字編輯軟體或記事本以正確的編碼開啟，另存為「UTF-8」編碼後，" +
               subject.try_again + "為免改錯文字，" + kUnchanged + "（它可以讀成 " + listed + "；用 " +
               known_encoding_name(first) + " 和 " + known_encoding_name(second) + " 整理的結果" + where + "不同。）";
    });
}

// What the system lacks to convert the encoding; completes "the file's encoding is X, but …".
std::string missing_converter(const Refusal& refusal)
{
    switch (refusal.missing) {
    case Refusal::Missing::byte_order: return "檔案開頭沒有位元組順序記號（BOM），無法確定位元組順序";
    case Refusal::Missing::code_page: return "Windows 沒有這種編碼的字碼頁";
    case Refusal::Missing::code_page_not_installed: return "本機沒有安裝它的字碼頁 " + std::to_string(refusal.code);
    case Refusal::Missing::converter: break;
    }
    return "本機沒有這種編碼的轉換器";
}


CleanupError cannot_query_file(const std::filesystem::path& file, const SystemErrorText& reason)
{
    return failed_call(
        file, [](const std::string& subject) { return "無法取得" + subject + "的大小與修改時間"; }, reason, Access::read,
        kUnchanged);
}

CleanupError read_ended_early(const std::filesystem::path& file, std::size_t count, std::uint64_t size)
{
    return cannot_read(file, "只讀到 " + std::to_string(count) + " 個位元組，但檔案大小是 " + std::to_string(size) +
                                 " 個位元組");
}

}  // namespace

CleanupError failure_message(const std::filesystem::path& file, const Refusal& refusal)
{
    // What the bytes are in the system's encoding, standing in for a detector
    // with no guess, is told with that said; a missing converter or a
    // character it cannot hold is about the encoding itself.
    using Why = Refusal::Why;
    const bool about_the_bytes = refusal.why == Why::undecodable || refusal.why == Why::not_exact ||
                                 refusal.why == Why::cut_character || refusal.why == Why::substitution_inside;
    const std::string shown =
        refusal.system_default && about_the_bytes ? system_encoding_shown(refusal.encoding) : refusal.encoding;
    switch (refusal.why) {
    case Refusal::Why::not_text: return not_a_text_file(file, refusal.offset);
    case Refusal::Why::no_codec: return no_codec(file, shown, refusal.missing, missing_converter(refusal));
    case Refusal::Why::undecodable: return undecodable(file, shown, refusal.offset);
    case Refusal::Why::not_exact: return not_written_back_exactly(file, shown, refusal.offset);
    case Refusal::Why::cut_character: return uncertain_single_byte_encoding(file, shown, refusal.offset);
    case Refusal::Why::substitution_inside: return uncertain_substitution(file, shown, refusal.offset);
    case Refusal::Why::unencodable: return unencodable(file, shown, refusal.character);
    case Refusal::Why::readings_disagree:
        return readings_disagree(file, refusal.readings, refusal.encoding, refusal.second, refusal.line);
    case Refusal::Why::too_large_to_convert: return too_large_to_convert(file, shown);
    case Refusal::Why::conversion_failed: break;
    }
    return conversion_failed(file, shown, refusal.code);
}

CleanupError too_large_for_memory(const std::filesystem::path& file)
{
    return about(file, [](const Subject& subject) {
        return subject.file + "太大，記憶體不足以整理它。請關閉其他程式後，" + subject.try_again +
               "若仍不行，請把它分成幾個較小的檔案。" + kUnchanged;
    });
}

namespace {

const std::string kCopyFirst = "改寫檔案之前一定要先存好這份副本，以免寫入中途出錯時遺失資料，因此未寫入任何內容，";

std::string folder_named(const std::filesystem::path& folder)
{
    return folder.empty() ? "這個資料夾" : "資料夾" + quoted(folder);
}

// Why no copy of `subject` could be made in the folder, and what to do, for
// the causes that concern the folder rather than the file; empty for the others.
std::string copy_cause_and_step(SystemCause cause, const Subject& subject, const std::filesystem::path& folder)
{
    const std::string wanted =
        "改寫檔案之前，要先在" + subject.file + "旁邊另存一份原本的內容，以免寫入中途出錯時遺失資料；但";
    switch (cause) {
    case SystemCause::no_permission:
        // Moved, it is another path: the list does not hold it yet.
        return wanted + "您沒有在" + folder_named(folder) +
               "建立檔案的權限。請把檔案移到您可以寫入的資料夾，再整理移過去的那一份。";
    case SystemCause::disk_full:
        return wanted + folder_named(folder) +
               "所在的磁碟已滿，或您的磁碟配額已用完。請騰出至少與這個檔案一樣大的空間，" + subject.try_again;
    default: return {};
    }
}

CleanupError copy_not_made(const std::filesystem::path& file, const std::filesystem::path& folder,
                           const SystemErrorText& reason)
{
    return about(file, [&](const Subject& subject) {
        const auto doing = [](const std::string& whose) { return "無法在" + whose + "旁邊先另存一份原本的內容"; };
        std::string step = copy_cause_and_step(reason.cause, subject, folder);
        if (step.empty()) step = cause_and_step(reason.cause, subject, Access::write);
        if (step.empty()) {
            return doing(subject.file) + "：" + reason.words + "。" + kCopyFirst + kUnchanged + "請確認" +
                   folder_named(folder) + "可以寫入，而且磁碟還有至少與這個檔案一樣大的空間，" + subject.try_again;
        }
        return step + "未寫入任何內容，" + kUnchanged + "（" + doing("檔案") + "：" + reason.words + "）";
    });
}

CleanupError no_copy_name_fits(const std::filesystem::path& file, const std::filesystem::path& folder)
{
    return about(file, [&](const Subject& subject) {
        // Renamed, it is another path: the list does not hold it yet.
        return "無法在" + subject.file + "旁邊先另存一份原本的內容：檔名太長，即使縮短主檔名，副本的檔名（加上「.original」）仍超過" +
               folder_named(folder) + "允許的長度。" + kCopyFirst + kUnchanged +
               "請把檔名改短一些（副檔名也算在內），再整理改名後的檔案。";
    });
}

CleanupError with_copy_left(const CleanupError& refusal, const std::filesystem::path& copy,
                            const SystemErrorText& reason)
{
    return followed_by(refusal, "另外，寫入前先另存的原本內容" + quoted(copy) + "無法刪除：" + reason.words +
                                    "。它與檔案整理前的內容相同，可以自行刪除。");
}

CleanupError with_part_made_copy_left(const CleanupError& refusal, const std::filesystem::path& copy,
                                      const SystemErrorText& reason)
{
    return followed_by(refusal, "另外，另存到一半的" + quoted(copy) + "無法刪除：" + reason.words +
                                    "。它可能不完整，請自行刪除，不要用它取代檔案。");
}

CleanupError every_copy_name_taken(const std::filesystem::path& file, const std::filesystem::path& folder,
                                   std::size_t names)
{
    return copy_not_made(file, folder, "旁邊已有 " + std::to_string(names) + " 個這樣命名的檔案");
}

// The failure itself, before anything is said of a copy that stays.
CleanupError refusal_of(const std::filesystem::path& file, const FileFailure& failure)
{
    using What = FileFailure::What;
    switch (failure.what) {
    case What::not_text: return not_a_text_file(file, failure.at);
    case What::cannot_open_for_reading: return cannot_open_for_reading(file, failure.reason);
    case What::cannot_read: return cannot_read(file, failure.reason);
    case What::read_ended_early: return read_ended_early(file, failure.at, failure.size);
    case What::cannot_query: return cannot_query_file(file, failure.reason);
    case What::cannot_open_for_writing: return cannot_open_for_writing(file, failure.reason);
    case What::locked_by_another_program: return locked_by_another_program(file, failure.reason);
    case What::changed_by_another_program: return changed_by_another_program(file);
    case What::copy_not_made: return copy_not_made(file, failure.folder, failure.reason);
    case What::no_copy_name_fits: return no_copy_name_fits(file, failure.folder);
    case What::every_copy_name_taken: return every_copy_name_taken(file, failure.folder, failure.at);
    case What::write_failed_and_restored: return write_failed_and_restored(file, failure.reason);
    case What::write_and_restore_failed:
        return write_and_restore_failed(file, failure.reason, failure.restore_reason, failure.saved_as);
    }
    return changed_by_another_program(file);  // not reached: every case returns
}

}  // namespace

CleanupError failure_message(const std::filesystem::path& file, const FileFailure& failure)
{
    const CleanupError refusal = refusal_of(file, failure);
    if (!failure.copy_left) return refusal;
    const CopyLeft& left = *failure.copy_left;
    return left.complete ? with_copy_left(refusal, left.name, left.reason)
                         : with_part_made_copy_left(refusal, left.name, left.reason);
}

std::string cleaned_but_copy_left(const std::filesystem::path& file, const CopyLeft& copy)
{
    return "檔案" + quoted(file) + "已整理並存檔，但寫入前先另存的原本內容" + quoted(copy.name) + "無法刪除：" +
           copy.reason.words + "。確認" + quoted(file) + "無誤後，可以自行刪除" + quoted(copy.name) + "。";
}

}  // namespace velmora
