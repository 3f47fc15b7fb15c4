// The file list: the text of the window's text box, one path per line.
// Kept free of windows so that it can be tested on its own.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <vector>

namespace velmora {

/// Splits at LF, CR, CR LF, VT, FF, U+001C to U+001E, U+0085, U+2028 and U+2029.
[[nodiscard]] std::vector<wxString> split_file_list(const wxString& text);

/// The text without leading and trailing white space (the set the engine trims).
[[nodiscard]] wxString trim_white_space(const wxString& text);

/// The listed paths, trimmed, blank lines dropped; order and duplicates kept.
[[nodiscard]] std::vector<wxString> listed_paths(const wxString& text);

/// The non-blank lines as typed, then the chosen paths, each entry once, joined by LF.
[[nodiscard]] wxString merge_into_file_list(const wxString& text, const wxArrayString& chosen);

}  // namespace velmora
