// "處理結果" and "預覽結果": what a batch did, or what a preview found a batch
// would do, to each listed path: the rules and counts above, a table a screen
// reader reads that sorts and filters, the selected row in full below it,
// and the ways to take it away or act on it.
#pragma once

#include "batch/batch_results.h"
#include "results/results_view.h"

#include <wx/datetime.h>
#include <wx/defs.h>
#include <wx/dialog.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class wxCheckBox;
class wxStaticText;
class wxTextCtrl;

namespace velmora {

class ResultsDialog : public wxDialog {
public:
    /// What ShowModal() returns when the user chose 只留下未完成的檔案.
    static constexpr int kKeepUnfinished = wxID_HIGHEST + 23;
    /// What ShowModal() returns when the user chose 還原這批檔案.
    static constexpr int kRestore = wxID_HIGHEST + 24;
    /// What ShowModal() returns when the user chose 整理這些檔案 (a preview's paths_to_clean).
    static constexpr int kCleanThese = wxID_HIGHEST + 25;

    /// `ran`: when the batch or the preview was started, which the record names.
    ResultsDialog(wxWindow* parent, std::vector<PathResult> results, ResultsKind kind = ResultsKind::batch,
                  const wxDateTime& ran = wxDateTime::Now());
    ~ResultsDialog() override;

    [[nodiscard]] const std::vector<PathResult>& results() const { return results_; }
    [[nodiscard]] ResultsKind kind() const { return view_->kind(); }
    [[nodiscard]] const wxDateTime& ran() const { return ran_; }
    /// The table of outcomes (see results_table.h).
    [[nodiscard]] wxWindow& table() const { return *table_; }
    /// The selected row in full.
    [[nodiscard]] wxTextCtrl& details() const { return *details_; }
    /// 只顯示未完成的檔案.
    [[nodiscard]] wxCheckBox& unfinishedOnly() const { return *unfinishedOnly_; }
    /// What 複製 said it did.
    [[nodiscard]] wxString status() const;

    /// A click on a column's heading: sorts by it, again the other way round.
    void sortBy(ResultsColumn column);
    /// 複製: the table as text to the clipboard; says how many lines.
    void onCopy(wxCommandEvent& event);
    /// 儲存記錄…: the record as a text file, where the user chooses.
    void onSave(wxCommandEvent& event);

private:
    void onFilter(wxCommandEvent& event);
    void showRowsKeeping(std::optional<std::size_t> result);
    void showSelected();
    [[nodiscard]] std::optional<std::size_t> selectedResult() const;

    std::vector<PathResult> results_;
    wxDateTime ran_;
    std::unique_ptr<ResultsView> view_;  // over results_
    wxWindow* table_ = nullptr;
    wxTextCtrl* details_ = nullptr;
    wxCheckBox* unfinishedOnly_ = nullptr;
    wxStaticText* status_ = nullptr;
};

/// Asks where to save the record, starting in `folder` with `name`; none when cancelled.
[[nodiscard]] std::optional<wxString> choose_record_file(wxWindow* parent, const wxString& folder,
                                                         const wxString& name);

/// Writes the bytes to the file, replacing it; the reason when that failed, else none.
[[nodiscard]] std::optional<wxString> save_record(const wxString& file, const std::string& bytes);

}  // namespace velmora
