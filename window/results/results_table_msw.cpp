// Windows: wxListCtrl in report mode, which is Windows' own list view.
#include "results/results_table.h"

#include <wx/listctrl.h>

namespace velmora {

wxWindow* make_results_table(wxWindow* parent, const std::vector<PathResult>& results)
{
    auto* table = new wxListCtrl(parent, wxID_ANY, wxDefaultPosition, parent->FromDIP(wxSize(720, 320)),
                                 wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES);
    table->AppendColumn(outcome_heading(), wxLIST_FORMAT_LEFT, parent->FromDIP(260));
    table->AppendColumn(path_heading(), wxLIST_FORMAT_LEFT, parent->FromDIP(440));
    long row = 0;
    for (const PathResult& result : results) {
        table->InsertItem(row, outcome_text(result));
        table->SetItem(row, 1, result.shown);
        ++row;
    }
    // The keyboard starts on the first row: arrows move through the rows.
    if (!results.empty()) table->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                              wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    return table;
}

std::vector<std::vector<wxString>> results_table_cells(wxWindow& window)
{
    auto& table = dynamic_cast<wxListCtrl&>(window);
    std::vector<std::vector<wxString>> cells(1);
    for (int column = 0; column < table.GetColumnCount(); ++column) {
        wxListItem heading;
        heading.SetMask(wxLIST_MASK_TEXT);
        table.GetColumn(column, heading);
        cells[0].push_back(heading.GetText());
    }
    for (long row = 0; row < table.GetItemCount(); ++row) {
        cells.emplace_back();
        for (int column = 0; column < table.GetColumnCount(); ++column) {
            cells.back().push_back(table.GetItemText(row, column));
        }
    }
    return cells;
}

}  // namespace velmora
