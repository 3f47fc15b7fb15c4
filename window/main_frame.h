// The one window: the file list, the batch-mode check box, the choose-files
// button, the line naming this program's rules, the start and preview
// buttons, with the batch mode's progress below them.
#pragma once

#include "batch/batch_results.h"
#include "batch/batch_worker.h"
#include "batch/file_operations.h"
#include "listing/file_chooser.h"

#include <wx/datetime.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <memory>
#include <vector>

class wxButton;
class wxCheckBox;
class wxGauge;
class wxStaticText;
class wxTextCtrl;

namespace velmora {

class MainFrame : public wxFrame {
public:
    /// `operations` clean, preview and restore one file; tests and the benchmark stand in for them.
    explicit MainFrame(FileOperations operations = FileOperations::of_engine());
    /// The engine's operations, with `clean` cleaning each file.
    explicit MainFrame(FileCleaner clean);
    ~MainFrame() override;

    /// Merges the files chosen in a dialog into the list.
    void onSelectFiles(wxCommandEvent& event);
    /// Adds the BRL files in the folders chosen in a dialog to the list, as dropped folders are.
    void onSelectFolders(wxCommandEvent& event);
    /// Cleans every listed file: reporting each step in a message box, or in
    /// batch mode on a thread of its own with the results at the end; while a
    /// batch-mode run goes on, asks it to stop.
    void onProcess(wxCommandEvent& event);
    /// 預覽變更: what cleaning every listed file would do, writing nothing,
    /// on a thread of its own; while it goes on, asks it to stop.
    void onPreview(wxCommandEvent& event);
    /// 上次處理結果…: the last batch-mode run's results again.
    void onLastResults(wxCommandEvent& event);
    /// Closes the window; while a handler waits in a message box or dialog,
    /// once it has returned; while a run on the thread goes on, once the file
    /// in hand is done and its results have been shown and closed.
    void onClose(wxCloseEvent& event);

    /// True while a run on the thread goes on (batch mode, a preview, a restore).
    [[nodiscard]] bool batchRunning() const { return worker != nullptr; }

private:
    enum class RunKind { clean, preview, restore };

    /// Runs a handler's work; a close asked for meanwhile closes the window after it.
    template <class Work>
    void closingAfter(Work work);

    /// Adds dropped or chosen paths to the list, folders walked for their BRL files.
    void addToList(const wxArrayString& paths, bool dropped);
    /// Asks a run on the thread to stop after the file in hand; false when none runs.
    bool stopRunning();
    /// The listed paths; when there are none, the box that says so has been shown.
    std::vector<wxString> listedPathsOrSayNone();
    void processOneByOne();
    void startRun(RunKind kind, BatchJob job, std::size_t count);
    void startCleaning(std::vector<wxString> paths);
    void forgetLastResults();
    void showProgress(wxTimerEvent& event);
    /// Shows the path the batch has in hand, when it has moved on.
    void showLatestProgress();
    void runFinished(RunKind kind, std::vector<PathResult> results);
    void showResults(std::vector<PathResult> results, ResultsKind kind, const wxDateTime& ran);
    void setRunning(bool running);
    /// The button that starts the run of this kind, and reads 停止 while it goes on.
    [[nodiscard]] wxButton* buttonOf(RunKind kind) const;

    FileOperations operations;
    wxTextCtrl* txtFiles;
    wxCheckBox* chkBatch;
    wxButton* btnSelect;
    wxButton* btnSelectFolder;
    ChooserFolder chooserFolder;
    wxButton* btnRun;
    wxButton* btnPreview;
    wxButton* btnLastResults;
    wxGauge* gauge;
    wxStaticText* lblProgress;
    std::unique_ptr<BatchWorker> worker;
    RunKind running = RunKind::clean;
    wxTimer progressTimer;
    std::size_t shownNumber = 0;
    wxDateTime runStarted;                // when the run on the thread began, for its record
    std::vector<PathResult> lastResults;  // the last batch-mode run's, for 上次處理結果…
    wxDateTime lastStarted;
    bool handlerRunning = false;
    bool closeRequested = false;
};

}  // namespace velmora
