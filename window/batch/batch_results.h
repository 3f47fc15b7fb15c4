// What happened to each listed path in a batch, and the forms the user takes
// it away in: the counts, the table as text, the saved record. No window here.
#pragma once

#include "velmora/engine.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace velmora {

enum class PathOutcome {
    cleaned,            // written
    unchanged,          // already clean: nothing written
    cleaned_copy_left,  // written, the copy of the original stayed (detail: where)
    missing,            // no existing regular file there
    failed,             // refused or failed (detail: the reason)
    not_processed,      // the batch was stopped before it
};

/// Whether a batch's file was put back as it was before the batch (還原這批檔案).
enum class RestoreState {
    not_asked,      // no undo was asked for
    restored,       // 已還原
    changed_since,  // 未還原：整理後檔案又被修改過。
    failed,         // 未還原：… (restore_detail: the reason)
    too_large,      // 無法還原：檔案太大。 (its original was not kept)
};

/// One listed path and what happened to it. In a preview (預覽變更) the
/// outcomes are what would happen: cleaned is 會整理, failed is 無法整理.
struct PathResult {
    PathResult() = default;
    PathResult(wxString listed_path, wxString shown_path, PathOutcome what, wxString about = {})
        : listed(std::move(listed_path)), shown(std::move(shown_path)), outcome(what), detail(std::move(about))
    {
    }

    wxString listed;  // the path as listed (trimmed): what runs it again
    wxString shown;   // the path as messages name it
    PathOutcome outcome = PathOutcome::not_processed;
    wxString detail;  // the copy that stayed, the reason of the failure, or the earlier row of the same file
    ChangeReport changes;  // what was (in a preview: would be) changed; all zero when nothing
    // The file's bytes before this batch wrote it, kept for undo; none when
    // nothing was written or the original did not fit the undo budget.
    std::shared_ptr<const std::string> original;
    RestoreState restore = RestoreState::not_asked;
    wxString restore_detail;  // why a restore failed

    friend bool operator==(const PathResult&, const PathResult&) = default;
};

/// Whether the results are of a batch that wrote files, or of a preview
/// (預覽變更) that wrote nothing and says what a batch would do.
enum class ResultsKind { batch, preview };

/// How many paths ended in each way; a file whose copy stayed counts as cleaned.
struct BatchCounts {
    std::size_t total = 0;
    std::size_t cleaned = 0;
    std::size_t unchanged = 0;
    std::size_t missing = 0;
    std::size_t failed = 0;
    std::size_t not_processed = 0;

    friend bool operator==(const BatchCounts&, const BatchCounts&) = default;
};

[[nodiscard]] BatchCounts count_outcomes(const std::vector<PathResult>& results);

/// "共 50 個：已整理 44、不需變更 5、檔案不存在 0、失敗 1、未處理 0"; in a
/// preview "共 50 個：會整理 44、不需變更 5、檔案不存在 0、無法整理 1、未處理 0".
[[nodiscard]] wxString counts_line(const BatchCounts& counts, ResultsKind kind = ResultsKind::batch);

/// True when the file was (would be) changed by the substitution rules alone:
/// most likely it was cleaned already, perhaps by the other program.
[[nodiscard]] bool only_substitutions_changed(const PathResult& result);

/// True when the path failed, was missing or was not processed: what a second run is for.
[[nodiscard]] bool is_unfinished(const PathResult& result);

/// The outcome in full ("已整理", "失敗：…", "會整理（只有替換規則）", "已還原"), a
/// restore's state in place of the outcome once one was asked for.
[[nodiscard]] wxString outcome_text(const PathResult& result, ResultsKind kind = ResultsKind::batch);

/// The text as one line of a table or a record: each line break and tab
/// inside it turned into a space.
[[nodiscard]] wxString one_line(const wxString& text);

/// The table's column headings: outcome, changes, path.
[[nodiscard]] wxString outcome_heading();
[[nodiscard]] wxString changes_heading();
[[nodiscard]] wxString path_heading();

/// Everything about one path, for the details under the table: the path, the
/// outcome with its reason, why a file changed by the substitutions alone is
/// flagged, what changed in words and the changed lines.
[[nodiscard]] wxString result_details(const PathResult& result, ResultsKind kind = ResultsKind::batch);

/// The counts, the headings and one line per path in list order, columns
/// split by a tab, lines ended by LF: what 複製 puts on the clipboard.
[[nodiscard]] wxString results_as_text(const std::vector<PathResult>& results, ResultsKind kind = ResultsKind::batch);

/// The saved record: the program's name, its rules, the time of the run
/// ("2026-12-18 09:30"), then the table as results_as_text has it; UTF-8 with a
/// byte-order mark and CR LF, as Notepad opens it.
[[nodiscard]] std::string results_record(const std::vector<PathResult>& results, ResultsKind kind,
                                         const wxDateTime& ran);

/// The record's file name: "處理結果 2026-12-18 0930.txt", "預覽結果 …" for a preview.
[[nodiscard]] wxString record_file_name(ResultsKind kind, const wxDateTime& ran);

/// The folder of the first listed file whose folder exists, made absolute;
/// empty when there is none: where the record goes by default.
[[nodiscard]] wxString record_folder(const std::vector<PathResult>& results);

/// The paths that failed, were missing or were not processed, in order, as listed.
[[nodiscard]] std::vector<wxString> unfinished_paths(const std::vector<PathResult>& results);

/// The paths a preview found would be cleaned (會整理), in order, as listed.
[[nodiscard]] std::vector<wxString> paths_to_clean(const std::vector<PathResult>& results);

}  // namespace velmora
