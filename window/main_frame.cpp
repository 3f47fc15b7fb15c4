#include "main_frame.h"

#include "batch/batch_jobs.h"
#include "batch/batch_restore.h"
#include "batch/batch_run.h"
#include "batch/change_words.h"
#include "batch/undo_budget.h"
#include "listing/file_chooser.h"
#include "listing/file_drop_target.h"
#include "listing/file_list.h"
#include "listing/list_additions.h"
#include "platform/platform.h"
#include "results/results_dialog.h"
#include "velmora/engine.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/gauge.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <exception>
#include <functional>
#include <iostream>
#include <new>
#include <string_view>
#include <utility>

namespace velmora {

namespace {

void show_message(wxWindow* owner, const Message& message)
{
    const long icon = message.icon == MessageIcon::error ? wxICON_ERROR : wxICON_INFORMATION;
    wxMessageBox(message.text, message.caption, wxOK | icon, owner);
}

// The default mode's view of the window and the engine.
class WindowBatchPorts : public BatchPorts {
public:
    WindowBatchPorts(wxWindow* owner, const FileOperations& operations, const bool& closeRequested)
        : owner_(owner), operations_(operations), closeRequested_(closeRequested)
    {
    }

    void show(const Message& message) override { show_message(owner_, message); }

    CleanupOutcome clean(const ListedFile& file) override
    {
        const wxBusyCursor busy;
        return operations_.clean(file.path, [](std::size_t) { return false; });
    }

    [[nodiscard]] bool stop_requested() const override { return closeRequested_; }

private:
    wxWindow* owner_;
    const FileOperations& operations_;
    const bool& closeRequested_;
};

const char* const kStartLabel = "送出開始處理";
const char* const kPreviewLabel = "預覽變更";
const char* const kStopLabel = "停止";

}  // namespace

MainFrame::MainFrame(FileCleaner clean) : MainFrame(FileOperations::cleaning_with(std::move(clean))) {}

MainFrame::MainFrame(FileOperations fileOperations)
    : wxFrame(nullptr, wxID_ANY, "Velmora"), operations(std::move(fileOperations))
{
    // Sizes are for a screen at 96 DPI, scaled to this one's; wxWidgets
    // rescales them when the window moves to a screen of another scale.
    SetSize(FromDIP(wxSize(700, 450)));
    auto* panel = new wxPanel(this);
    auto* vbox = new wxBoxSizer(wxVERTICAL);

    auto* label = new wxStaticText(panel, wxID_ANY, wxString::FromUTF8("輸入或貼上檔案路徑（一行一個）："));
    txtFiles = new wxTextCtrl(panel, wxID_ANY, wxString(), wxDefaultPosition, FromDIP(wxSize(-1, 200)),
                              wxTE_MULTILINE);
    chkBatch = new wxCheckBox(panel, wxID_ANY, wxString::FromUTF8("整批處理，最後列出結果"));
    btnSelect = new wxButton(panel, wxID_ANY, wxString::FromUTF8("選擇檔案"));
    btnSelectFolder = new wxButton(panel, wxID_ANY, wxString::FromUTF8("選擇資料夾"));
    // Which program this is, seen before anything is written: the two differ only in these rules.
    auto* lblRules = new wxStaticText(panel, wxID_ANY, rules_line());
    btnRun = new wxButton(panel, wxID_ANY, wxString::FromUTF8(kStartLabel));
    btnPreview = new wxButton(panel, wxID_ANY, wxString::FromUTF8(kPreviewLabel));
    btnLastResults = new wxButton(panel, wxID_ANY, wxString::FromUTF8("上次處理結果…"));
    gauge = new wxGauge(panel, wxID_ANY, 1);
    // A long path is shortened in its middle, so its folder and its name both show.
    lblProgress = new wxStaticText(panel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                   wxST_ELLIPSIZE_MIDDLE | wxST_NO_AUTORESIZE);
    lblProgress->SetName(wxString::FromUTF8("處理進度"));

    vbox->Add(label, 0, wxALL, 5);
    vbox->Add(txtFiles, 1, wxEXPAND | wxALL, 5);
    vbox->Add(chkBatch, 0, wxALL, 5);
    // Files and folders are chosen side by side; a drop takes either.
    auto* chooseRow = new wxBoxSizer(wxHORIZONTAL);
    chooseRow->Add(btnSelect, 0, wxALL, 5);
    chooseRow->Add(btnSelectFolder, 0, wxALL, 5);
    vbox->Add(chooseRow, 0, 0, 0);
    vbox->Add(lblRules, 0, wxLEFT | wxRIGHT | wxTOP, 5);
    auto* runRow = new wxBoxSizer(wxHORIZONTAL);
    runRow->Add(btnRun, 0, wxALL, 5);
    runRow->Add(btnPreview, 0, wxALL, 5);
    runRow->Add(btnLastResults, 0, wxALL, 5);
    vbox->Add(runRow, 0);
    vbox->Add(gauge, 0, wxEXPAND | wxALL, 5);
    vbox->Add(lblProgress, 0, wxEXPAND | wxALL, 5);
    gauge->Hide();
    lblProgress->Hide();
    btnLastResults->Hide();
    panel->SetSizer(vbox);

    name_after_label(*txtFiles, *label);
    accept_file_drops(*panel, *txtFiles, [this](const wxArrayString& paths) { addToList(paths, true); });

    btnSelect->Bind(wxEVT_BUTTON, &MainFrame::onSelectFiles, this);
    btnSelectFolder->Bind(wxEVT_BUTTON, &MainFrame::onSelectFolders, this);
    btnRun->Bind(wxEVT_BUTTON, &MainFrame::onProcess, this);
    btnPreview->Bind(wxEVT_BUTTON, &MainFrame::onPreview, this);
    btnLastResults->Bind(wxEVT_BUTTON, &MainFrame::onLastResults, this);
    Bind(wxEVT_CLOSE_WINDOW, &MainFrame::onClose, this);
    progressTimer.SetOwner(this);
    Bind(wxEVT_TIMER, &MainFrame::showProgress, this);
    pass_close_requests_through_modal_boxes(*this);
}

MainFrame::~MainFrame()
{
    // Only a window torn down from outside gets here with a batch running:
    // the file in hand is finished first.
    if (worker) worker->request_stop();
    worker.reset();
}

template <class Work>
void MainFrame::closingAfter(Work work)
{
    handlerRunning = true;
    work();
    handlerRunning = false;
    // A run the handler started (整理這些檔案, 還原這批檔案) shows its results before the window goes.
    if (closeRequested && !worker) Destroy();
}

void MainFrame::onSelectFiles(wxCommandEvent&)
{
    closingAfter([this] {
        if (const auto chosen = choose_brl_files(this, chooserFolder.start(txtFiles->GetValue()))) {
            chooserFolder.chosen(*chosen);
            addToList(*chosen, false);
        }
    });
}

void MainFrame::onSelectFolders(wxCommandEvent&)
{
    closingAfter([this] {
        if (const auto chosen = choose_folders(this, chooserFolder.start(txtFiles->GetValue()))) {
            chooserFolder.chosen(*chosen);
            addToList(*chosen, false);
        }
    });
}

void MainFrame::addToList(const wxArrayString& paths, bool dropped)
{
    if (!dropped) {
        add_to_file_list(*txtFiles, paths, [](const std::function<void()>& part) { part(); });
        return;
    }
    // The file manager waits for the drop to end: what may wait for the
    // user comes after it, as a handler of its own.
    add_to_file_list(*txtFiles, paths, [this](std::function<void()> part) {
        CallAfter([this, part = std::move(part)] { closingAfter(part); });
    });
}

bool MainFrame::stopRunning()
{
    if (!worker) return false;
    // 停止: the file in hand is finished, the rest is listed as not processed.
    worker->request_stop();
    buttonOf(running)->Disable();
    return true;
}

std::vector<wxString> MainFrame::listedPathsOrSayNone()
{
    std::vector<wxString> paths = listed_paths(txtFiles->GetValue());
    if (paths.empty()) closingAfter([this] { show_message(this, no_input_message()); });
    return paths;
}

void MainFrame::onProcess(wxCommandEvent&)
{
    if (stopRunning()) return;
    if (!chkBatch->IsChecked()) {
        processOneByOne();
    } else if (std::vector<wxString> paths = listedPathsOrSayNone(); !paths.empty()) {
        startCleaning(std::move(paths));
    }
}

void MainFrame::onPreview(wxCommandEvent&)
{
    if (stopRunning()) return;
    std::vector<wxString> paths = listedPathsOrSayNone();
    if (paths.empty()) return;
    const std::size_t count = paths.size();
    startRun(RunKind::preview, preview_job(std::move(paths), operations), count);
}

void MainFrame::onLastResults(wxCommandEvent&)
{
    if (worker || lastResults.empty()) return;
    closingAfter([this] { showResults(lastResults, ResultsKind::batch, lastStarted); });
}

void MainFrame::processOneByOne()
{
    forgetLastResults();
    WindowBatchPorts ports(this, operations, closeRequested);
    ListedFile inHand;
    std::size_t pathsAfter = 0;
    // The one place a failure stops: the batch ends, the window stays usable.
    const auto report = [&](const std::exception& failure) {
        const Message message = with_paths_not_processed(failure_message(inHand.shown, failure), pathsAfter);
        std::cerr << message.text.utf8_string() << std::endl;
        ports.show(message);
    };
    closingAfter([&] {
        try {
            run_batch(txtFiles->GetValue(), ports, inHand, pathsAfter);
        } catch (const std::bad_alloc&) {
            // A whole file and its cleaned form are held in memory: the user is
            // told which file was too large, not the library's name for it.
            report(too_large_for_memory(inHand.path));
        } catch (const std::exception& failure) {
            report(failure);
        }
        // The run is over: an extra Enter must not start it again.
        txtFiles->SetFocus();
    });
}

void MainFrame::forgetLastResults()
{
    // Kept until the next run: the originals held for 還原這批檔案 go with them.
    lastResults.clear();
    btnLastResults->Hide();
    btnLastResults->GetParent()->Layout();
}

void MainFrame::startCleaning(std::vector<wxString> paths)
{
    auto budget = std::make_shared<UndoBudget>(UndoBudget::for_memory(physical_memory()));
    const std::size_t count = paths.size();
    startRun(RunKind::clean, cleaning_job(std::move(paths), operations, std::move(budget)), count);
}

void MainFrame::startRun(RunKind kind, BatchJob job, std::size_t count)
{
    running = kind;
    if (kind != RunKind::restore) forgetLastResults();
    // A restore belongs to the batch it undoes: its record keeps that batch's time.
    if (kind != RunKind::restore) runStarted = wxDateTime::Now();
    gauge->SetRange(static_cast<int>(std::max<std::size_t>(count, 1)));
    gauge->SetValue(0);
    lblProgress->SetLabelText(wxString());
    setRunning(true);
    shownNumber = 0;
    worker = std::make_unique<BatchWorker>(
        *this, std::move(job),
        [this, kind](std::vector<PathResult> results) { runFinished(kind, std::move(results)); },
        [this] { showLatestProgress(); });
    // Often enough to follow, seldom enough to cost the clean-up nothing.
    progressTimer.Start(100);
}

void MainFrame::showProgress(wxTimerEvent&) { showLatestProgress(); }

void MainFrame::showLatestProgress()
{
    if (!worker) return;
    const BatchProgress progress = worker->progress();
    if (progress.number == shownNumber) return;
    shownNumber = progress.number;
    gauge->SetValue(static_cast<int>(progress.number - 1));
    // As text, not as a label: a path's "&" is no mnemonic.
    lblProgress->SetLabelText(wxString::FromUTF8("第 ") + wxString::Format("%zu", progress.number) +
                              wxString::FromUTF8("／") + wxString::Format("%zu", progress.count) +
                              wxString::FromUTF8(" 個：") + progress.listed);
}

void MainFrame::runFinished(RunKind kind, std::vector<PathResult> results)
{
    // The thread has handed over its last event: waiting for it costs nothing.
    progressTimer.Stop();
    worker.reset();
    setRunning(false);
    if (kind != RunKind::preview) {
        lastResults = results;
        lastStarted = runStarted;
        btnLastResults->Show();
        btnLastResults->GetParent()->Layout();
    }
    // A close asked for during the run: what was done is shown first, and
    // the window goes once that dialog is closed.
    const ResultsKind shown = kind == RunKind::preview ? ResultsKind::preview : ResultsKind::batch;
    closingAfter([&] { showResults(std::move(results), shown, runStarted); });
}

void MainFrame::showResults(std::vector<PathResult> results, ResultsKind kind, const wxDateTime& ran)
{
    ResultsDialog dialog(this, std::move(results), kind, ran);
    const int answer = dialog.ShowModal();
    // The run is over: an extra Enter must not start it again.
    txtFiles->SetFocus();
    if (answer == ResultsDialog::kKeepUnfinished && !closeRequested) {
        wxString list;
        for (const wxString& path : unfinished_paths(dialog.results())) {
            if (!list.empty()) list += "\n";
            list += path;
        }
        txtFiles->SetValue(list);
    } else if (answer == ResultsDialog::kCleanThese) {
        std::vector<wxString> paths = paths_to_clean(dialog.results());
        if (!paths.empty()) startCleaning(std::move(paths));
    } else if (answer == ResultsDialog::kRestore) {
        const std::vector<PathResult>& batch = dialog.results();
        const auto count = static_cast<std::size_t>(std::count_if(batch.begin(), batch.end(), written_by_batch));
        startRun(RunKind::restore, restore_job(batch, operations), count);
    }
}

wxButton* MainFrame::buttonOf(RunKind kind) const { return kind == RunKind::preview ? btnPreview : btnRun; }

void MainFrame::setRunning(bool isRunning)
{
    txtFiles->Enable(!isRunning);
    chkBatch->Enable(!isRunning);
    btnSelect->Enable(!isRunning);
    btnSelectFolder->Enable(!isRunning);
    btnLastResults->Enable(!isRunning);
    wxButton* const stop = buttonOf(running);
    wxButton* const other = stop == btnRun ? btnPreview : btnRun;
    stop->SetLabel(wxString::FromUTF8(isRunning ? kStopLabel : (stop == btnRun ? kStartLabel : kPreviewLabel)));
    stop->Enable();
    other->Enable(!isRunning);
    gauge->Show(isRunning);
    lblProgress->Show(isRunning);
    btnRun->GetParent()->Layout();
    if (isRunning) stop->SetFocus();
}

void MainFrame::onClose(wxCloseEvent& event)
{
    // A run on the thread ends after the file in hand; its results are shown,
    // and the window goes once they are closed. A close that cannot be
    // refused hides the window meanwhile.
    if (worker) {
        worker->request_stop();
        buttonOf(running)->Disable();
        closeRequested = true;
        if (event.CanVeto()) {
            event.Veto();
        } else {
            Hide();
        }
        return;
    }
    // A close while a handler runs arrives while a message box or dialog
    // waits; the handler is still on the stack, so the window goes only once
    // it has returned. Even a close that cannot be refused waits for that:
    // a batch's file in hand is done by then, and no further file is touched.
    if (handlerRunning) {
        closeRequested = true;
        if (event.CanVeto()) event.Veto();
        return;
    }
    Destroy();
}

}  // namespace velmora
