#include "batch/batch_run.h"

#include "batch/change_words.h"
#include "listing/file_identity.h"
#include "listing/file_list.h"

#include <wx/strconv.h>

#include <exception>
#include <map>
#include <new>
#include <optional>
#include <utility>

namespace velmora {

namespace {

const wxString kError = wxString::FromUTF8("錯誤");
const wxString kDone = wxString::FromUTF8("完成");

// What happened to a listed path whose file was cleaned with `cleaned`.
PathResult cleaned_result(const wxString& listed, const ListedFile& file, const CleanupOutcome& cleaned)
{
    PathResult result(listed, file.shown, PathOutcome::cleaned);
    result.changes = cleaned.changes;
    if (cleaned.kind == CleanupOutcome::Kind::unchanged) {
        result.outcome = PathOutcome::unchanged;
    } else if (cleaned.kept) {
        // The file name as the toolkit reads names: a byte that is no UTF-8 stays readable.
        result.outcome = PathOutcome::cleaned_copy_left;
        result.detail = wxString(cleaned.kept->copy.c_str(), *wxConvFileName);
    }
    result.original = cleaned.original;
    return result;
}

// The files a run has met, by identity, with the row (from 1) and the text
// that first listed each.
class FilesSeen {
public:
    /// The row that listed the same file under another spelling, for a file
    /// not to be cleaned twice in one run; none for a file first met, and for
    /// a line that repeats an earlier one's text, which is cleaned again as listed.
    std::optional<std::size_t> listed_before(const ListedFile& file, const wxString& listed, std::size_t row)
    {
        const std::optional<FileIdentity> identity = identity_of(file.path);
        if (!identity) return std::nullopt;
        const auto [first, inserted] = seen_.try_emplace(*identity, row, listed);
        if (inserted || first->second.second == listed) return std::nullopt;
        return first->second.first;
    }

private:
    std::map<FileIdentity, std::pair<std::size_t, wxString>> seen_;
};

// A row whose file an earlier row of the list names under another spelling.
PathResult same_file_result(const wxString& listed, const ListedFile& file, std::size_t earlier)
{
    return {listed, file.shown, PathOutcome::unchanged,
            wxString::FromUTF8("與清單中第 ") + wxString::Format("%zu", earlier) + wxString::FromUTF8(" 行是同一個檔案")};
}

// Finds the file a listed path names and cleans it, unless the run has
// cleaned it already under another spelling. Throws as the engine does;
// `in_hand` names the file tried.
PathResult handle_path(const wxString& listed, std::size_t row, FilesSeen& seen, BatchPorts& ports,
                       ListedFile& in_hand)
{
    const std::optional<ListedFile> file = existing_file_named_by(listed, in_hand);
    if (!file) return {listed, listed, PathOutcome::missing, {}};
    if (const std::optional<std::size_t> earlier = seen.listed_before(*file, listed, row)) {
        return same_file_result(listed, *file, *earlier);
    }
    return cleaned_result(listed, *file, ports.clean(*file));
}

Message done_message(const PathResult& result, const std::optional<KeptCopy>& kept)
{
    wxString text = wxString::FromUTF8("已處理完成：\n\n") + result.shown;
    // The file is cleaned all the same; the user is told which copy to delete.
    if (kept) text += "\n\n" + wxString::FromUTF8(kept->notice);
    if (result.outcome == PathOutcome::unchanged) text += wxString::FromUTF8("\n\n內容原本就已整理好，檔案未變更。");
    if (result.changes.any()) text += wxString::FromUTF8("\n\n變更：") + change_words(result.changes);
    return {text, kDone, MessageIcon::information};
}

// What a failure says of "this file", for a place that names the file beside it.
const char* reason_of(const std::exception& failure)
{
    const auto* refusal = dynamic_cast<const CleanupError*>(&failure);
    return refusal != nullptr ? refusal->reason() : failure.what();
}

// The same for batch mode's table, whose next step is its own.
const char* batch_reason_of(const std::exception& failure)
{
    const auto* refusal = dynamic_cast<const CleanupError*>(&failure);
    return refusal != nullptr ? refusal->batch_reason() : failure.what();
}

}  // namespace

Message no_input_message()
{
    return {wxString::FromUTF8("沒有輸入檔案！\n\n請在上面的框中輸入或貼上檔案路徑，或按「選擇檔案」。"), kError,
            MessageIcon::error};
}

void run_batch(const wxString& file_list, BatchPorts& ports, ListedFile& in_hand, std::size_t& paths_after)
{
    const std::vector<wxString> lines = listed_paths(file_list);
    if (lines.empty()) {
        ports.show(no_input_message());
        return;
    }
    std::vector<PathResult> results;
    FilesSeen seen;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        paths_after = lines.size() - i - 1;
        const std::optional<ListedFile> file = existing_file_named_by(lines[i], in_hand);
        if (!file) {
            results.push_back({lines[i], lines[i], PathOutcome::missing, {}});
            ports.show({wxString::FromUTF8("檔案不存在：\n") + lines[i], kError, MessageIcon::error});
        } else if (const std::optional<std::size_t> earlier = seen.listed_before(*file, lines[i], i + 1)) {
            // Cleaned already in this run: no second clean, and no second box.
            results.push_back(same_file_result(lines[i], *file, *earlier));
            continue;
        } else {
            const CleanupOutcome cleaned = ports.clean(*file);
            results.push_back(cleaned_result(lines[i], *file, cleaned));
            ports.show(done_message(results.back(), cleaned.kept));
        }
        if (ports.stop_requested()) return;
    }
    paths_after = 0;
    ports.show({wxString::FromUTF8("全部檔案處理完成！\n") + counts_line(count_outcomes(results)), kDone,
                MessageIcon::information});
}

std::vector<PathResult> run_batch_recording(const std::vector<wxString>& paths, BatchPorts& ports)
{
    std::vector<PathResult> results;
    results.reserve(paths.size());
    FilesSeen seen;
    for (const wxString& listed : paths) {
        if (ports.stop_requested()) {
            results.push_back({listed, listed, PathOutcome::not_processed, {}});
            continue;
        }
        const std::size_t row = results.size() + 1;
        ports.starting(row, paths.size(), listed);
        ListedFile in_hand{listed, {}};
        // A file that cannot be cleaned is recorded with its reason; the batch goes on.
        try {
            results.push_back(handle_path(listed, row, seen, ports, in_hand));
        } catch (const std::bad_alloc&) {
            results.push_back({listed, in_hand.shown, PathOutcome::failed,
                               wxString::FromUTF8(too_large_for_memory(in_hand.path).batch_reason())});
        } catch (const std::exception& failure) {
            results.push_back(
                {listed, in_hand.shown, PathOutcome::failed, wxString::FromUTF8(batch_reason_of(failure))});
        }
    }
    return results;
}

Message failure_message(const wxString& shown_path, std::string_view reason)
{
    return {wxString::FromUTF8("處理失敗：\n\n") + shown_path + "\n\n" +
                wxString::FromUTF8(reason.data(), reason.size()),
            kError, MessageIcon::error};
}

Message failure_message(const wxString& shown_path, const std::exception& failure)
{
    return failure_message(shown_path, reason_of(failure));
}

Message with_paths_not_processed(Message failure, std::size_t paths_after)
{
    if (paths_after > 0) {
        failure.text += wxString::FromUTF8("\n\n清單中其後的 ") + wxString::Format("%zu", paths_after) +
                        wxString::FromUTF8(" 個路徑未處理。");
    }
    return failure;
}

}  // namespace velmora
