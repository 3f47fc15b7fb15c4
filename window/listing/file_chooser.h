// The dialogs behind the choose-files and choose-folders buttons.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <optional>

class wxWindow;

namespace velmora {

/// Where both dialogs open: the folder last used in this run of the program,
/// else the folder of the first listed path. Nothing outlives the program.
class ChooserFolder {
public:
    /// The folder to open in, or empty to leave it to the system.
    [[nodiscard]] wxString start(const wxString& fileList) const;
    /// Remembers the folder the chosen paths lie in.
    void chosen(const wxArrayString& paths);

private:
    wxString last_;
};

/// Asks for BRL files (or any files, by the second filter), opening in
/// `folder`; the chosen full paths in the dialog's order, or none when cancelled.
[[nodiscard]] std::optional<wxArrayString> choose_brl_files(wxWindow* parent, const wxString& folder);

/// Asks for folders, several at once, opening in `folder`; the chosen full
/// paths in the dialog's order, or none when cancelled.
[[nodiscard]] std::optional<wxArrayString> choose_folders(wxWindow* parent, const wxString& folder);

}  // namespace velmora
