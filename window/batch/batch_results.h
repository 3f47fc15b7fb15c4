// What happened to each listed path in a batch, and the forms the user takes
// it away in: the counts, the table as text, the saved record. No window here.
#pragma once

#include "velmora/engine.h"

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

/// Which run the results are of: a batch that wrote (處理結果), or a preview (預覽結果).
enum class ResultsKind { batch, preview };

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

/// "共 50 個：已整理 44、不需變更 5、檔案不存在 0、失敗 1、未處理 0".
[[nodiscard]] wxString counts_line(const BatchCounts& counts);

/// The outcome as the table's first column reads it ("已整理", "失敗：…").
[[nodiscard]] wxString outcome_text(const PathResult& result);

/// The table's column headings: outcome, path.
[[nodiscard]] wxString outcome_heading();
[[nodiscard]] wxString path_heading();

/// The counts, the headings and one line per path, columns split by a tab,
/// lines ended by LF: what 複製 puts on the clipboard.
[[nodiscard]] wxString results_as_text(const std::vector<PathResult>& results);

/// The same as a file Notepad opens: UTF-8 with a byte-order mark, CR LF.
[[nodiscard]] std::string results_record(const std::vector<PathResult>& results);

/// TEMP
[[nodiscard]] std::vector<wxString> paths_to_clean(const std::vector<PathResult>& results);

/// The paths that failed, were missing or were not processed, in order, as listed.
[[nodiscard]] std::vector<wxString> unfinished_paths(const std::vector<PathResult>& results);

}  // namespace velmora
