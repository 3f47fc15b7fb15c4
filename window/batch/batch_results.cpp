#include "batch/batch_results.h"

namespace velmora {

namespace {

wxString utf8(const char* text) { return wxString::FromUTF8(text); }

wxString number(std::size_t n) { return wxString::Format("%zu", n); }

}  // namespace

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

wxString counts_line(const BatchCounts& counts)
{
    return utf8("共 ") + number(counts.total) + utf8(" 個：已整理 ") + number(counts.cleaned) + utf8("、不需變更 ") +
           number(counts.unchanged) + utf8("、檔案不存在 ") + number(counts.missing) + utf8("、失敗 ") +
           number(counts.failed) + utf8("、未處理 ") + number(counts.not_processed);
}

wxString outcome_text(const PathResult& result)
{
    switch (result.outcome) {
    case PathOutcome::cleaned: return utf8("已整理");
    case PathOutcome::unchanged: return utf8("不需變更");
    case PathOutcome::cleaned_copy_left: return utf8("已整理，原本內容的副本留在：") + result.detail;
    case PathOutcome::missing: return utf8("檔案不存在");
    case PathOutcome::failed: return utf8("失敗：") + result.detail;
    case PathOutcome::not_processed: break;
    }
    return utf8("未處理");
}

wxString outcome_heading() { return utf8("結果"); }

wxString path_heading() { return utf8("路徑"); }

wxString results_as_text(const std::vector<PathResult>& results)
{
    wxString text = counts_line(count_outcomes(results)) + "\n" + outcome_heading() + "\t" + path_heading() + "\n";
    for (const PathResult& result : results) text += outcome_text(result) + "\t" + result.shown + "\n";
    return text;
}

std::string results_record(const std::vector<PathResult>& results)
{
    const std::string text = results_as_text(results).utf8_string();
    std::string record = "\xEF\xBB\xBF";
    record.reserve(text.size() + text.size() / 16 + 3);
    for (const char c : text) {
        if (c == '\n') record += '\r';
        record += c;
    }
    return record;
}

std::vector<wxString> unfinished_paths(const std::vector<PathResult>& results)
{
    std::vector<wxString> paths;
    for (const PathResult& result : results) {
        if (result.outcome == PathOutcome::missing || result.outcome == PathOutcome::failed ||
            result.outcome == PathOutcome::not_processed) {
            paths.push_back(result.listed);
        }
    }
    return paths;
}

}  // namespace velmora
