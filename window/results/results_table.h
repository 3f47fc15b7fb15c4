// The table of 處理結果 and 預覽結果: one row per listed path, its outcome, its
// changes and its path, under column headings that sort it. Each system gets
// the table its screen readers read: GTK's own tree view on Linux (AT-SPI
// reads its cells; wx draws a report list itself there, and AT-SPI sees
// nothing of it), Windows' own list view on Windows (read through MSAA).
// Both draw their rows from a ResultsView on demand.
// results_table_gtk.cpp, results_table_msw.cpp.
#pragma once

#include "results/results_view.h"

#include <wx/string.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

class wxStaticText;
class wxWindow;

namespace velmora {

/// What the table tells its owner.
struct ResultsTableEvents {
    std::function<void(ResultsColumn)> heading_clicked;
    std::function<void()> selection_changed;
};

/// The table over `view`, as a child of `parent`; the view outlives it.
[[nodiscard]] wxWindow* make_results_table(wxWindow* parent, const ResultsView& view, ResultsTableEvents events);

/// Shows the view's rows again after they were sorted or filtered, with the
/// sorted column's arrow, and selects `row` (none: no row).
void show_rows_again(wxWindow& table, std::optional<std::size_t> row);

/// The selected row, if any.
[[nodiscard]] std::optional<std::size_t> selected_row(wxWindow& table);

/// What the table shows: the headings first, then each row's cells, in the order shown.
[[nodiscard]] std::vector<std::vector<wxString>> results_table_cells(wxWindow& table);

/// Names the control for screen readers after the label shown above it.
void name_after(wxWindow& control, wxStaticText& label);

}  // namespace velmora
