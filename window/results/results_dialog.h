// "處理結果": what a batch run in batch mode did to each listed path, in a
// table a screen reader reads, with the counts above and the ways to take it away.
#pragma once

#include "batch/batch_results.h"

#include <wx/defs.h>
#include <wx/dialog.h>

#include <optional>
#include <vector>

namespace velmora {

class ResultsDialog : public wxDialog {
public:
    /// What ShowModal() returns when the user chose 只留下未完成的檔案.
    static constexpr int kKeepUnfinished = wxID_HIGHEST + 23;

    ResultsDialog(wxWindow* parent, std::vector<PathResult> results);

    [[nodiscard]] const std::vector<PathResult>& results() const { return results_; }
    /// The table of outcomes (see results_table.h).
    [[nodiscard]] wxWindow& table() const { return *table_; }

    /// 複製: the table as text to the clipboard.
    void onCopy(wxCommandEvent& event);
    /// 儲存記錄…: the table as a text file, where the user chooses.
    void onSave(wxCommandEvent& event);
    /// 只留下未完成的檔案: ends the dialog; the window keeps only those paths.
    void onKeepUnfinished(wxCommandEvent& event);

private:
    std::vector<PathResult> results_;
    wxWindow* table_;
};

/// Asks where to save the record; none when cancelled.
[[nodiscard]] std::optional<wxString> choose_record_file(wxWindow* parent);

/// Writes the bytes to the file, replacing it; the reason when that failed, else none.
[[nodiscard]] std::optional<wxString> save_record(const wxString& file, const std::string& bytes);

}  // namespace velmora
