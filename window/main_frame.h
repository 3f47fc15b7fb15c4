// The one window: the file list, the choose-files button and the start button.
#pragma once

#include <wx/frame.h>

class wxTextCtrl;

namespace velmora {

class MainFrame : public wxFrame {
public:
    MainFrame();

    /// Merges the files chosen in a dialog into the list.
    void onSelectFiles(wxCommandEvent& event);
    /// Cleans every listed file, reporting each step in a message box.
    void onProcess(wxCommandEvent& event);
    /// Closes the window; while a handler waits in a message box or dialog,
    /// once it has returned (a batch after the file in hand).
    void onClose(wxCloseEvent& event);

private:
    /// Runs a handler's work; a close asked for meanwhile closes the window after it.
    template <class Work>
    void closingAfter(Work work);

    wxTextCtrl* txtFiles;
    bool handlerRunning = false;
    bool closeRequested = false;
};

}  // namespace velmora
