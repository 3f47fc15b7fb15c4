// The file-open dialog behind the choose-files button.
#pragma once

#include <wx/arrstr.h>

#include <optional>

class wxWindow;

namespace velmora {

/// Asks for BRL files (or any files, by the second filter); the chosen full paths in the dialog's order, or none when cancelled.
[[nodiscard]] std::optional<wxArrayString> choose_brl_files(wxWindow* parent);

}  // namespace velmora
