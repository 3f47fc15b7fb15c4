// Linux: wxDataViewListCtrl, which is GTK's tree view.
#include "results/results_table.h"

#include <wx/dataview.h>

namespace velmora {

wxWindow* make_results_table(wxWindow* parent, const std::vector<PathResult>& results)
{
    auto* table = new wxDataViewListCtrl(parent, wxID_ANY, wxDefaultPosition, parent->FromDIP(wxSize(720, 320)),
                                         wxDV_ROW_LINES | wxDV_SINGLE);
    table->AppendTextColumn(outcome_heading(), wxDATAVIEW_CELL_INERT, parent->FromDIP(260), wxALIGN_LEFT,
                            wxDATAVIEW_COL_RESIZABLE);
    table->AppendTextColumn(path_heading(), wxDATAVIEW_CELL_INERT, -1, wxALIGN_LEFT, wxDATAVIEW_COL_RESIZABLE);
    for (const PathResult& result : results) {
        wxVector<wxVariant> row;
        row.push_back(wxVariant(outcome_text(result)));
        row.push_back(wxVariant(result.shown));
        table->AppendItem(row);
    }
    // The keyboard starts on the first row: arrows move through the rows.
    if (!results.empty()) table->SelectRow(0);
    return table;
}

std::vector<std::vector<wxString>> results_table_cells(wxWindow& window)
{
    auto& table = dynamic_cast<wxDataViewListCtrl&>(window);
    std::vector<std::vector<wxString>> cells(1);
    for (unsigned column = 0; column < table.GetColumnCount(); ++column) {
        cells[0].push_back(table.GetColumn(column)->GetTitle());
    }
    for (int row = 0; row < table.GetItemCount(); ++row) {
        cells.emplace_back();
        for (unsigned column = 0; column < table.GetColumnCount(); ++column) {
            cells.back().push_back(table.GetTextValue(static_cast<unsigned>(row), column));
        }
    }
    return cells;
}

}  // namespace velmora
