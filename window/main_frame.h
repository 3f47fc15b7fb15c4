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
    /// Closes the window; during a batch, once the file in hand is done.
    void onClose(wxCloseEvent& event);

private:
    wxTextCtrl* txtFiles;
    bool batchRunning = false;
    bool closeRequested = false;
};

}  // namespace velmora
