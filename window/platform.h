// The few things that differ between toolkits and systems, kept in one place.
#pragma once

#include <wx/string.h>

#include <filesystem>

class wxStaticText;
class wxTextCtrl;

namespace velmora {

/// The path a listed entry names, with no trip through the locale's narrow encoding.
[[nodiscard]] std::filesystem::path to_path(const wxString& entry);

/// Lets a write past the file-size limit fail with an error instead of killing the program.
void ignore_file_size_signal();

/// Gives the text box the label's text as its accessible name.
void name_after_label(wxTextCtrl& box, wxStaticText& label);

}  // namespace velmora
