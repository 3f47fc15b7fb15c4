// The file list: the text of the window's text box, one path per line.
// Kept free of windows so that it can be tested on its own.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <vector>

namespace velmora {

/// Splits at LF, CR, CR LF, VT, FF, U+001C to U+001E, U+0085, U+2028 and U+2029.
[[nodiscard]] std::vector<wxString> split_file_list(const wxString& text);

/// True when the entry holds a character the list splits lines at.
[[nodiscard]] bool holds_line_break(const wxString& entry);

/// The text without leading and trailing white space (the set the engine trims).
[[nodiscard]] wxString trim_white_space(const wxString& text);

/// The listed paths, trimmed, blank lines dropped; order and duplicates kept.
[[nodiscard]] std::vector<wxString> listed_paths(const wxString& text);

/// The non-blank lines as typed, then the chosen paths, joined by LF. A line
/// typed twice is kept once; a chosen path is left out when an earlier entry
/// names the same file: by its identity, whatever the spelling (quotes, a
/// file:// address, spaces around, a link to it), or for a missing file by
/// the same path.
[[nodiscard]] wxString merge_into_file_list(const wxString& text, const wxArrayString& chosen);

}  // namespace velmora
