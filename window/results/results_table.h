// The table of 處理結果: one row per listed path, its outcome and its path,
// under column headings. Each system gets the table its screen readers read:
// GTK's own tree view on Linux (AT-SPI reads its cells; wx draws a report
// list itself there, and AT-SPI sees nothing of it), Windows' own list view
// on Windows (read through MSAA). results_table_gtk.cpp, results_table_msw.cpp.
#pragma once

#include "batch/batch_results.h"

#include <wx/string.h>

#include <vector>

class wxWindow;

namespace velmora {

/// The table, filled, as a child of `parent`.
[[nodiscard]] wxWindow* make_results_table(wxWindow* parent, const std::vector<PathResult>& results);

/// What the table shows: the headings first, then each row's cells.
[[nodiscard]] std::vector<std::vector<wxString>> results_table_cells(wxWindow& table);

}  // namespace velmora
