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

private:
    wxTextCtrl* txtFiles;
};

}  // namespace velmora
