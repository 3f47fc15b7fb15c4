/*
 * Turns the rows of a batch or a preview into counts, wording, a table, a saved record and lists
 * of paths, leaving the rows themselves unchanged. The kind of results selects the wording, so one
 * outcome reads as done in a batch and as expected in a preview. The pieces build on each other:
 * the outcome text fills both the details and the table, and the table is the body of the record.
 * A change to the outcome wording therefore shows in all three.
 */
#include "batch/batch_results.h"

#include "batch/change_words.h"

#include <wx/filename.h>

namespace velmora {

namespace {

// Reads the literals as UTF-8 whatever the locale, which wxString's implicit conversion from char*
// would depend on.
wxString utf8(const char* text) { return wxString::FromUTF8(text); }

wxString number(std::size_t n) { return wxString::Format("%zu", n); }

bool is_preview(ResultsKind kind) { return kind == ResultsKind::preview; }

// In a preview the same two outcomes mean that the file would be cleaned.
bool was_cleaned(const PathResult& result)
{
    return result.outcome == PathOutcome::cleaned || result.outcome == PathOutcome::cleaned_copy_left;
}

// The outcome of the clean-up itself, whatever an undo did later.
wxString cleanup_outcome_text(const PathResult& result, ResultsKind kind)
{
    const bool preview = is_preview(kind);
    // Built ahead of the switch because two cases use it: a batch file changed by substitutions
    // alone reads 已整理（只有替換規則）, with the place of a left copy added after that.
    const wxString cleaned = utf8(preview ? "會整理" : "已整理") +
                             (only_substitutions_changed(result) ? utf8("（只有替換規則）") : wxString());
    switch (result.outcome) {
    case PathOutcome::cleaned: return cleaned;
    case PathOutcome::unchanged: return utf8("不需變更");
    case PathOutcome::cleaned_copy_left:
        // A preview writes nothing, so it leaves no copy behind.
        return preview ? cleaned : cleaned + utf8("，原本內容的副本留在：") + result.detail;
    case PathOutcome::missing: return utf8("檔案不存在");
    case PathOutcome::failed: return utf8(preview ? "無法整理：" : "失敗：") + result.detail;
    case PathOutcome::not_processed: break;
    }
    return utf8("未處理");
}

// outcome_text rules out not_asked before calling this, so the empty result does not reach the
// table.
wxString restore_text(const PathResult& result)
{
    switch (result.restore) {
    case RestoreState::restored: return utf8("已還原");
    case RestoreState::changed_since: return utf8("未還原：整理後檔案又被修改過。");
    case RestoreState::failed: return utf8("未還原：") + result.restore_detail;
    case RestoreState::too_large: return utf8("無法還原：檔案太大。");
    case RestoreState::not_asked: break;
    }
    return {};
}

wxString table_line(const PathResult& result, ResultsKind kind)
{
    // Each cell goes through one_line, so a row has exactly two tabs and one line feed even if a
    // reason or a path contains some itself.
    return one_line(outcome_text(result, kind)) + "\t" + one_line(change_words(result.changes)) + "\t" +
           one_line(result.shown) + "\n";
}

}  // namespace

// Every row falls into one of the five groups, so they add up to total. Only the clean-up outcome
// is read: a file restored later still counts as cleaned.
BatchCounts count_outcomes(const std::vector<PathResult>& results)
{
    BatchCounts counts;
    counts.total = results.size();
    for (const PathResult& result : results) {
        switch (result.outcome) {
        case PathOutcome::cleaned:
        case PathOutcome::cleaned_copy_left: ++counts.cleaned; break;
        case PathOutcome::unchanged: ++counts.unchanged; break;
        case PathOutcome::missing: ++counts.missing; break;
        case PathOutcome::failed: ++counts.failed; break;
        case PathOutcome::not_processed: ++counts.not_processed; break;
        }
    }
    return counts;
}

wxString counts_line(const BatchCounts& counts, ResultsKind kind)
{
    const bool preview = is_preview(kind);
    return utf8("共 ") + number(counts.total) + utf8(preview ? " 個：會整理 " : " 個：已整理 ") +
           number(counts.cleaned) + utf8("、不需變更 ") + number(counts.unchanged) + utf8("、檔案不存在 ") +
           number(counts.missing) + utf8(preview ? "、無法整理 " : "、失敗 ") + number(counts.failed) +
           utf8("、未處理 ") + number(counts.not_processed);
}

bool only_substitutions_changed(const PathResult& result)
{
    // The outcome is tested first, so a row that was not cleaned is never flagged, whatever its
    // change report holds.
    return was_cleaned(result) && result.changes.only_substitutions();
}

// The restore state plays no part: a cleaned file that was put back is not unfinished.
bool is_unfinished(const PathResult& result)
{
    return result.outcome == PathOutcome::missing || result.outcome == PathOutcome::failed ||
           result.outcome == PathOutcome::not_processed;
}

wxString outcome_text(const PathResult& result, ResultsKind kind)
{
    // A preview restores nothing.
    if (!is_preview(kind) && result.restore != RestoreState::not_asked) return restore_text(result);
    return cleanup_outcome_text(result, kind);
}

wxString one_line(const wxString& text)
{
    wxString line = text;
    // Characters are replaced one for one, so the length stays the same: "a", CR, LF, "b" becomes
    // "a", two spaces, "b".
    for (wxString::iterator c = line.begin(); c != line.end(); ++c) {
        const wxUniChar::value_type value = (*c).GetValue();
        // The line breaks the file list knows, and the tab that splits the columns.
        if (value == '\t' || (value >= 0x0A && value <= 0x0D) || (value >= 0x1C && value <= 0x1E) ||
            value == 0x85 || value == 0x2028 || value == 0x2029) {
            *c = ' ';
        }
    }
    return line;
}

wxString outcome_heading() { return utf8("結果"); }

wxString changes_heading() { return utf8("變更"); }

wxString path_heading() { return utf8("路徑"); }

wxString result_details(const PathResult& result, ResultsKind kind)
{
    const bool preview = is_preview(kind);
    wxString text = utf8("路徑：") + result.shown + "\n" + utf8("結果：") + outcome_text(result, kind) + "\n";
    // After a restore the result line above shows only the restore's state, so the clean-up
    // outcome gets a line of its own: 結果：已還原 is followed by 還原前：已整理.
    if (!preview && result.restore != RestoreState::not_asked) {
        text += utf8("還原前：") + cleanup_outcome_text(result, kind) + "\n";
    }
    // A repeated path: the detail names the row that did the work.
    if (result.outcome == PathOutcome::unchanged && !result.detail.empty()) text += result.detail + "\n";
    if (only_substitutions_changed(result)) {
        text += utf8(preview ? "這個檔案只有替換規則會改變它：它很可能已經整理過，也許是用另一個程式整理的。"
                             : "這個檔案只有替換規則改變了它：它很可能已經整理過，也許是用另一個程式整理的。");
        text += utf8("請確認這是該用的程式。") + rules_line() + utf8("。\n");
    }
    const wxString words = change_words(result.changes);
    // The label is added only when there are words to follow it, so an unchanged file shows no
    // bare heading.
    if (!words.empty()) text += utf8(preview ? "會變更：" : "變更：") + words + "\n";
    const wxString lines = changed_lines_text(result.changes);
    if (!lines.empty()) text += lines + "\n";
    return text;
}

wxString results_as_text(const std::vector<PathResult>& results, ResultsKind kind)
{
    // The headings must keep the column order of table_line: outcome, changes, path.
    wxString text = counts_line(count_outcomes(results), kind) + "\n" + outcome_heading() + "\t" + changes_heading() +
                    "\t" + path_heading() + "\n";
    for (const PathResult& result : results) text += table_line(result, kind);
    return text;
}

std::string results_record(const std::vector<PathResult>& results, ResultsKind kind, const wxDateTime& ran)
{
    // The length is passed along with data(), so nothing depends on a terminating null.
    const wxString head = wxString::FromUTF8(this_program_name().data(), this_program_name().size()) + " " +
                          utf8(is_preview(kind) ? "預覽結果" : "處理結果") + "\n" + rules_line() + "\n" +
                          utf8("時間：") + ran.Format("%Y-%m-%d %H:%M") + "\n";
    const std::string text = (head + results_as_text(results, kind)).utf8_string();
    std::string record = "\xEF\xBB\xBF";
    // Room for the three bytes of the mark and one added CR per 16 bytes of text: 1600 bytes
    // reserve 1703. It is only an estimate; the string still grows if lines are shorter.
    record.reserve(text.size() + text.size() / 16 + 3);
    for (const char c : text) {
        // Going byte by byte is enough, since in UTF-8 the value of LF never occurs inside a
        // longer character. The table's cells hold no CR of their own after one_line, so none is
        // doubled there.
        if (c == '\n') record += '\r';
        record += c;
    }
    return record;
}

wxString record_file_name(ResultsKind kind, const wxDateTime& ran)
{
    // The time has no colon here, unlike inside the record, because Windows does not allow one in
    // a file name: 09:30 becomes 0930.
    return utf8(is_preview(kind) ? "預覽結果 " : "處理結果 ") + ran.Format("%Y-%m-%d %H%M") + ".txt";
}

wxString record_folder(const std::vector<PathResult>& results)
{
    for (const PathResult& result : results) {
        wxFileName file(result.shown);
        // A relative path is resolved against the current working folder. DirExists then tests the
        // folder part alone, so a row whose file is gone can still supply the folder.
        file.MakeAbsolute();
        if (file.DirExists()) return file.GetPath();
    }
    return {};
}

std::vector<wxString> unfinished_paths(const std::vector<PathResult>& results)
{
    std::vector<wxString> paths;
    for (const PathResult& result : results) {
        // Returns the listed form, not the shown one, because that is what a new run takes as
        // input.
        if (is_unfinished(result)) paths.push_back(result.listed);
    }
    return paths;
}

std::vector<wxString> paths_to_clean(const std::vector<PathResult>& results)
{
    std::vector<wxString> paths;
    for (const PathResult& result : results) {
        // A row that run_batch_recording found to be the same file under another spelling is
        // marked unchanged, so that second spelling is left out here.
        if (was_cleaned(result)) paths.push_back(result.listed);
    }
    return paths;
}

}  // namespace velmora
