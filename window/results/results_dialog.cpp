/*
 * Builds the modal results window and turns its buttons into either local work or a return code.
 * The dialog owns the results, and a view over them decides which rows the table shows and in what
 * order. Sorting and filtering change that view, then redraw the table with the same file selected
 * and refill the details. Copying and saving happen here, while cleaning, restoring and keeping
 * unfinished files only end the dialog with an id for the caller to act on.
 */
#include "results/results_dialog.h"

#include "batch/change_words.h"
#include "platform/platform.h"
#include "results/results_table.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace velmora {

namespace {

// The literals are UTF-8; wxString's plain constructor would read them in the locale's encoding.
wxString utf8(const char* text) { return wxString::FromUTF8(text); }

// Decides whether the restore button is enabled: a kept original that is already back no longer
// counts.
bool any_to_restore(const std::vector<PathResult>& results)
{
    return std::any_of(results.begin(), results.end(), [](const PathResult& result) {
        return result.original != nullptr && result.restore != RestoreState::restored;
    });
}

// Decides whether the restore button appears. It also counts files whose restore was asked for, so
// after a full restore the button stays visible but disabled.
bool any_restore_part(const std::vector<PathResult>& results)
{
    return std::any_of(results.begin(), results.end(), [](const PathResult& result) {
        return result.original != nullptr || result.restore != RestoreState::not_asked;
    });
}

}  // namespace

// The view is built over the member results_, which is declared before it and so already filled;
// the parameter has been moved from and must not be read in the body.
ResultsDialog::ResultsDialog(wxWindow* parent, std::vector<PathResult> results, ResultsKind kind,
                             const wxDateTime& ran)
    : wxDialog(parent, wxID_ANY, utf8(kind == ResultsKind::preview ? "預覽結果" : "處理結果"), wxDefaultPosition,
               wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      results_(std::move(results)), ran_(ran), view_(std::make_unique<ResultsView>(results_, kind))
{
    const bool preview = kind == ResultsKind::preview;
    announce_as_dialog(*this);
    // Created in reading order: Windows screen readers name a control after
    // the static text just before it.
    auto* vbox = new wxBoxSizer(wxVERTICAL);
    auto* rules = new wxStaticText(this, wxID_ANY, rules_line());
    auto* counts = new wxStaticText(this, wxID_ANY, counts_line(count_outcomes(results_), kind));
    unfinishedOnly_ = new wxCheckBox(this, wxID_ANY, utf8("只顯示未完成的檔案"));
    auto* tableLabel = new wxStaticText(this, wxID_ANY, utf8("各檔案的結果（按欄標題排序）："));
    // A selection change reported before this call returns finds table_ still null, and
    // showSelected then leaves the details box, not yet created, alone.
    table_ = make_results_table(this, *view_,
                                {[this](ResultsColumn column) { sortBy(column); }, [this] { showSelected(); }});
    auto* detailsLabel = new wxStaticText(this, wxID_ANY, utf8("所選檔案的詳細資料："));
    details_ = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, FromDIP(wxSize(-1, 150)),
                              wxTE_MULTILINE | wxTE_READONLY);
    name_after(*table_, *tableLabel);
    name_after(*details_, *detailsLabel);
    status_ = new wxStaticText(this, wxID_ANY, wxString());

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    const auto add = [&](int id, const char* label) {
        auto* button = new wxButton(this, id, utf8(label));
        buttons->Add(button, wxSizerFlags().Border(wxALL, 5));
        return button;
    };
    if (preview) {
        wxButton* clean = add(kCleanThese, "整理這些檔案");
        clean->Enable(!paths_to_clean(results_).empty());
        clean->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(kCleanThese); });
    }
    add(wxID_ANY, "複製")->Bind(wxEVT_BUTTON, &ResultsDialog::onCopy, this);
    add(wxID_ANY, "儲存記錄…")->Bind(wxEVT_BUTTON, &ResultsDialog::onSave, this);
    if (!preview) {
        wxButton* keep = add(kKeepUnfinished, "只留下未完成的檔案");
        // Nothing is left to finish: the button would only empty the list.
        keep->Enable(!unfinished_paths(results_).empty());
        keep->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(kKeepUnfinished); });
        // Only a batch that kept some file's original can put it back.
        if (any_restore_part(results_)) {
            wxButton* restore = add(kRestore, "還原這批檔案");
            restore->Enable(any_to_restore(results_));
            restore->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(kRestore); });
        }
    }
    add(wxID_CLOSE, "關閉");

    const wxSizerFlags line = wxSizerFlags().Border(wxLEFT | wxRIGHT | wxTOP, 5);
    vbox->Add(rules, line);
    vbox->Add(counts, line);
    vbox->Add(unfinishedOnly_, line);
    vbox->Add(tableLabel, line);
    // The table and the details share the height left by the other rows 3 to 1: 400 pixels give
    // about 300 and 100, minimum sizes permitting.
    vbox->Add(table_, wxSizerFlags(3).Expand().Border(wxALL, 5));
    vbox->Add(detailsLabel, line);
    vbox->Add(details_, wxSizerFlags(1).Expand().Border(wxALL, 5));
    vbox->Add(status_, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT, 5));
    vbox->Add(buttons, wxSizerFlags().Right());
    SetSizerAndFit(vbox);

    unfinishedOnly_->Bind(wxEVT_CHECKBOX, &ResultsDialog::onFilter, this);
    // The close button has no handler of its own: with its id as both escape and affirmative id,
    // wxDialog ends the modal loop for the button and for Esc.
    SetEscapeId(wxID_CLOSE);
    SetAffirmativeId(wxID_CLOSE);
    showSelected();
    // The keyboard starts in the table; Tab reaches the details and the buttons.
    table_->SetFocus();
}

ResultsDialog::~ResultsDialog()
{
    // The table draws from the view: it goes first, and what it says while
    // it goes reaches no one.
    table_ = nullptr;
    // Left to the base class, the children would be destroyed only after view_ and results_ were
    // gone.
    DestroyChildren();
}

wxString ResultsDialog::status() const { return status_->GetLabel(); }

void ResultsDialog::sortBy(ResultsColumn column)
{
    // Taken before sorting, as an index into results_, because row numbers change: result 7 may
    // move from row 2 to row 5, and row_of(7) finds it again.
    const std::optional<std::size_t> kept = selectedResult();
    view_->sort_by(column);
    showRowsKeeping(kept);
}

void ResultsDialog::onFilter(wxCommandEvent&)
{
    const std::optional<std::size_t> kept = selectedResult();
    view_->show_unfinished_only(unfinishedOnly_->GetValue());
    showRowsKeeping(kept);
}

void ResultsDialog::showRowsKeeping(std::optional<std::size_t> result)
{
    // The same file stays selected where it is still shown; else the first row.
    std::optional<std::size_t> row = result ? view_->row_of(*result) : std::nullopt;
    // With no rows to show, the row stays unset and the details are emptied.
    if (!row && view_->size() != 0) row = 0;
    show_rows_again(*table_, row);
    // Called directly so that the details are right even if the table reports no selection change.
    showSelected();
}

// Gives an index into results_, not a row. A row past the view's end counts as no selection, as
// when row 9 was selected and a filter leaves four rows.
std::optional<std::size_t> ResultsDialog::selectedResult() const
{
    const std::optional<std::size_t> row = selected_row(*table_);
    if (!row || *row >= view_->size()) return std::nullopt;
    return view_->result_at(*row);
}

void ResultsDialog::showSelected()
{
    if (table_ == nullptr) return;
    const std::optional<std::size_t> result = selectedResult();
    details_->ChangeValue(result ? result_details(results_[*result], view_->kind()) : wxString());
}

void ResultsDialog::onCopy(wxCommandEvent&)
{
    // Built from results_ rather than the view, so the filter and the sorting do not affect what
    // is copied.
    const wxString text = results_as_text(results_, view_->kind());
    {
        // The block closes the clipboard before the status is written, and on the early return
        // too.
        wxClipboardLocker locker;
        if (!locker) {
            status_->SetLabel(utf8("無法使用剪貼簿，沒有複製：請稍後再按一次「複製」。"));
            Layout();
            return;
        }
        // The clipboard takes ownership of the data object, so it is not deleted here.
        wxTheClipboard->SetData(new wxTextDataObject(text));
        wxTheClipboard->Flush();  // the text stays when the program ends
    }
    // Every newline counts as one line: a text with 12 of them is reported as 12.
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    status_->SetLabel(utf8("已複製 ") + wxString::Format("%zu", lines) + utf8(" 行。"));
    Layout();
}

void ResultsDialog::onSave(wxCommandEvent&)
{
    const std::optional<wxString> file =
        choose_record_file(this, record_folder(results_), record_file_name(view_->kind(), ran_));
    if (!file) return;
    // A failure is explained in a box and the dialog stays open for another try; success shows no
    // message.
    if (const std::optional<wxString> reason = save_record(*file, results_record(results_, view_->kind(), ran_))) {
        wxMessageBox(utf8("無法儲存記錄：\n\n") + *file + "\n\n" + *reason +
                         utf8("\n\n請選擇另一個資料夾或檔名再試一次。"),
                     utf8("錯誤"), wxOK | wxICON_ERROR, this);
    }
}

// The system dialog asks about overwriting before it returns, so the caller can write to the path
// without asking again.
std::optional<wxString> choose_record_file(wxWindow* parent, const wxString& folder, const wxString& name)
{
    wxFileDialog dialog(parent, utf8("儲存記錄"), folder, name, utf8("文字檔 (*.txt)|*.txt"),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.GetPath();
}

std::optional<wxString> save_record(const wxString& file, const std::string& bytes)
{
    // Cleared so that an error left by some earlier call is not reported as the reason.
    errno = 0;
    std::ofstream out(to_path(file), std::ios::binary | std::ios::trunc);
    if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closed here rather than by the destructor: buffered bytes may reach the disk only now, and a
    // full disk has to show in the check below.
    if (out) out.close();
    if (out) return std::nullopt;
    // Copied at once, before another call can change it; 0 means the system gave no reason, and a
    // general message is returned.
    const int error = errno;
    return error != 0 ? wxString(std::strerror(error)) : utf8("無法寫入這個檔案。");
}

}  // namespace velmora
