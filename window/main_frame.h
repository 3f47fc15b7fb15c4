// The one window: the file list, the batch-mode check box, the choose-files
// button and the start button, with the batch mode's progress below them.
#pragma once

#include "batch/batch_worker.h"
#include "listing/file_chooser.h"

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
    /// `clean` cleans one file; tests and the benchmark put a stand-in or a timer around it.
    explicit MainFrame(FileCleaner clean = [](const std::filesystem::path& file) { return myDelBrlPgsl(file); });
    ~MainFrame() override;

    /// Merges the files chosen in a dialog into the list.
    void onSelectFiles(wxCommandEvent& event);
    /// Adds the BRL files in the folders chosen in a dialog to the list, as dropped folders are.
    void onSelectFolders(wxCommandEvent& event);
    /// Cleans every listed file: reporting each step in a message box, or in
    /// batch mode on a thread of its own with the results at the end; while a
    /// batch-mode run goes on, asks it to stop.
    void onProcess(wxCommandEvent& event);
    /// Closes the window; while a handler waits in a message box or dialog,
    /// once it has returned, and while a batch-mode run goes on, once the file
    /// in hand is done (a batch after the file in hand).
    void onClose(wxCloseEvent& event);

    /// True while a batch-mode run goes on.
    [[nodiscard]] bool batchRunning() const { return worker != nullptr; }

private:
    /// Runs a handler's work; a close asked for meanwhile closes the window after it.
    template <class Work>
    void closingAfter(Work work);

    /// Adds dropped or chosen paths to the list, folders walked for their BRL files.
    void addToList(const wxArrayString& paths, bool dropped);
    void processOneByOne();
    void startBatchMode();
    void showProgress(wxTimerEvent& event);
    /// Shows the path the batch has in hand, when it has moved on.
    void showLatestProgress();
    void batchFinished(std::vector<PathResult> results);
    void showResults(std::vector<PathResult> results);
    void setRunning(bool running);

    FileCleaner clean;
    wxTextCtrl* txtFiles;
    wxCheckBox* chkBatch;
    wxButton* btnSelect;
    wxButton* btnSelectFolder;
    ChooserFolder chooserFolder;
    wxButton* btnRun;
    wxGauge* gauge;
    wxStaticText* lblProgress;
    std::unique_ptr<BatchWorker> worker;
    wxTimer progressTimer;
    std::size_t shownNumber = 0;
    bool handlerRunning = false;
    bool closeRequested = false;
};

}  // namespace velmora
