#include "results/results_dialog.h"

#include "platform/platform.h"
#include "results/results_table.h"

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace velmora {

ResultsDialog::ResultsDialog(wxWindow* parent, std::vector<PathResult> results)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8("處理結果"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      results_(std::move(results))
{
    auto* vbox = new wxBoxSizer(wxVERTICAL);
    auto* counts = new wxStaticText(this, wxID_ANY, counts_line(count_outcomes(results_)));
    table_ = make_results_table(this, results_);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* copy = new wxButton(this, wxID_ANY, wxString::FromUTF8("複製"));
    auto* save = new wxButton(this, wxID_ANY, wxString::FromUTF8("儲存記錄…"));
    auto* keep = new wxButton(this, kKeepUnfinished, wxString::FromUTF8("只留下未完成的檔案"));
    auto* close = new wxButton(this, wxID_CLOSE, wxString::FromUTF8("關閉"));
    for (wxButton* button : {copy, save, keep, close}) buttons->Add(button, wxSizerFlags().Border(wxALL, 5));
    // Nothing is left to finish: the button would only empty the list.
    keep->Enable(!unfinished_paths(results_).empty());

    vbox->Add(counts, wxSizerFlags().Border(wxALL, 5));
    vbox->Add(table_, wxSizerFlags(1).Expand().Border(wxALL, 5));
    vbox->Add(buttons, wxSizerFlags().Right());
    SetSizerAndFit(vbox);

    copy->Bind(wxEVT_BUTTON, &ResultsDialog::onCopy, this);
    save->Bind(wxEVT_BUTTON, &ResultsDialog::onSave, this);
    keep->Bind(wxEVT_BUTTON, &ResultsDialog::onKeepUnfinished, this);
    SetEscapeId(wxID_CLOSE);
    SetAffirmativeId(wxID_CLOSE);
    // The keyboard starts in the table; Tab reaches the buttons.
    table_->SetFocus();
}

void ResultsDialog::onCopy(wxCommandEvent&)
{
    wxClipboardLocker locker;
    if (!locker) return;
    wxTheClipboard->SetData(new wxTextDataObject(results_as_text(results_)));
    wxTheClipboard->Flush();  // the text stays when the program ends
}

void ResultsDialog::onSave(wxCommandEvent&)
{
    const std::optional<wxString> file = choose_record_file(this);
    if (!file) return;
    if (const std::optional<wxString> reason = save_record(*file, results_record(results_))) {
        wxMessageBox(wxString::FromUTF8("無法儲存記錄：\n\n") + *file + "\n\n" + *reason +
                         wxString::FromUTF8("\n\n請選擇另一個資料夾或檔名再試一次。"),
                     wxString::FromUTF8("錯誤"), wxOK | wxICON_ERROR, this);
    }
}

void ResultsDialog::onKeepUnfinished(wxCommandEvent&) { EndModal(kKeepUnfinished); }

std::optional<wxString> choose_record_file(wxWindow* parent)
{
    wxFileDialog dialog(parent, wxString::FromUTF8("儲存記錄"), wxString(), wxString::FromUTF8("處理結果.txt"),
                        wxString::FromUTF8("文字檔 (*.txt)|*.txt"), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.GetPath();
}

std::optional<wxString> save_record(const wxString& file, const std::string& bytes)
{
    errno = 0;
    std::ofstream out(to_path(file), std::ios::binary | std::ios::trunc);
    if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (out) out.close();
    if (out) return std::nullopt;
    const int error = errno;
    return error != 0 ? wxString(std::strerror(error)) : wxString::FromUTF8("無法寫入這個檔案。");
}

}  // namespace velmora
