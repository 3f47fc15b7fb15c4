// The few things that differ between toolkits and systems, behind one header:
// platform_gtk.cpp on Linux, platform_msw.cpp on Windows.
#pragma once

#include "listing/listed_file.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <filesystem>
#include <optional>

class wxDirDialog;
class wxFileDialog;
class wxStaticText;
class wxTextCtrl;
class wxTopLevelWindow;

namespace velmora {

/// The path a listed entry names, through the toolkit's conversion of file
/// names: on Linux a name that is not valid UTF-8, as the chooser or a drop
/// gives it, comes back as the bytes it was read from.
[[nodiscard]] std::filesystem::path to_path(const wxString& entry);

/// The list entry for a path found by the program (in a dropped folder, a
/// dialog, a file:// address): `to_path` gives the path back, bytes that are
/// not UTF-8 included. On Linux a name that is not UTF-8 reads as messages
/// name it (in the desktop's old encoding where that reads it exactly), and
/// `to_path` knows that text for the rest of the run.
[[nodiscard]] wxString path_entry(const std::filesystem::path& path);

/// The local file a file:// address names, its percent escapes decoded; none
/// when the text is no such address.
[[nodiscard]] std::optional<ListedFile> file_url_target(const wxString& address);

/// The file dialog's filters: BRL files, whatever the case of their
/// extension, then all files.
[[nodiscard]] wxString brl_file_wildcard();

/// The full paths chosen in the file dialog, in its order, read with the
/// toolkit's conversion of file names as drops are, so that to_path gives
/// back their bytes.
[[nodiscard]] wxArrayString chosen_paths(const wxFileDialog& dialog);

/// The full paths chosen in the folder dialog, read as chosen_paths reads them.
[[nodiscard]] wxArrayString chosen_folders(const wxDirDialog& dialog);

/// Opens the dialog in the folder, whatever bytes its name holds.
void open_in_folder(wxFileDialog& dialog, const wxString& folder);
void open_in_folder(wxDirDialog& dialog, const wxString& folder);

/// Lets the dialog's BRL filter match a file by its own name too: one whose
/// name is not valid UTF-8 is shown under an altered name, which no pattern
/// matches.
void match_brl_files_by_own_name(wxFileDialog& dialog);

/// Lets a write past the file-size limit fail with an error instead of killing the program.
void ignore_file_size_signal();

/// Gives the text box the label's text as its accessible name.
void name_after_label(wxTextCtrl& box, wxStaticText& label);

/// Has screen readers announce the window as a dialog: GTK's accessibility
/// calls any top-level window that is not its own dialog class a frame.
void announce_as_dialog(wxTopLevelWindow& window);

/// Lets a request to close the window reach it also while a modal message
/// box or dialog waits, as a close event.
void pass_close_requests_through_modal_boxes(wxTopLevelWindow& window);

}  // namespace velmora
