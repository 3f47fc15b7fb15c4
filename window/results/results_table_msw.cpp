// Windows: a virtual wxListCtrl in report mode, which is Windows' own list
// view; it asks for the text of the rows it draws, so 10,000 rows cost no
// more to show, sort or filter than the few on screen.
#include "results/results_table.h"

#include <wx/listctrl.h>
#include <wx/stattext.h>

#include <utility>

namespace velmora {

namespace {

class ResultsTable : public wxListCtrl {
public:
    ResultsTable(wxWindow* parent, const ResultsView& view, ResultsTableEvents events)
        : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, parent->FromDIP(wxSize(820, 320)),
                     wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxLC_HRULES),
          view_(view), events_(std::move(events))
    {
        AppendColumn(outcome_heading(), wxLIST_FORMAT_LEFT, parent->FromDIP(220));
        AppendColumn(changes_heading(), wxLIST_FORMAT_LEFT, parent->FromDIP(260));
        AppendColumn(path_heading(), wxLIST_FORMAT_LEFT, parent->FromDIP(340));
        Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent& event) {
            const int column = event.GetColumn();
            if (column >= 0 && column < static_cast<int>(kResultsColumns.size()) && events_.heading_clicked) {
                events_.heading_clicked(kResultsColumns[static_cast<std::size_t>(column)]);
            }
        });
        const auto changed = [this](wxListEvent&) {
            if (events_.selection_changed) events_.selection_changed();
        };
        Bind(wxEVT_LIST_ITEM_SELECTED, changed);
        Bind(wxEVT_LIST_ITEM_DESELECTED, changed);
    }

    void showRowsAgain(std::optional<std::size_t> row)
    {
        const long selected = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        if (selected >= 0) SetItemState(selected, 0, wxLIST_STATE_SELECTED);
        SetItemCount(static_cast<long>(view_.size()));
        if (view_.sorted_by()) {
            ShowSortIndicator(static_cast<int>(*view_.sorted_by()), view_.ascending());
        } else {
            RemoveSortIndicator();
        }
        Refresh();
        if (!row || *row >= view_.size()) return;
        const long item = static_cast<long>(*row);
        SetItemState(item, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        EnsureVisible(item);
    }

    std::optional<std::size_t> selectedRow() const
    {
        const long item = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        if (item < 0) return std::nullopt;
        return static_cast<std::size_t>(item);
    }

protected:
    wxString OnGetItemText(long item, long column) const override
    {
        if (item < 0 || static_cast<std::size_t>(item) >= view_.size() || column < 0 ||
            column >= static_cast<long>(kResultsColumns.size())) {
            return {};
        }
        return view_.cell(static_cast<std::size_t>(item), kResultsColumns[static_cast<std::size_t>(column)]);
    }

private:
    const ResultsView& view_;
    ResultsTableEvents events_;
};

}  // namespace

wxWindow* make_results_table(wxWindow* parent, const ResultsView& view, ResultsTableEvents events)
{
    auto* table = new ResultsTable(parent, view, std::move(events));
    // The keyboard starts on the first row: arrows move through the rows.
    table->showRowsAgain(view.size() != 0 ? std::optional<std::size_t>(0) : std::nullopt);
    return table;
}

void show_rows_again(wxWindow& table, std::optional<std::size_t> row)
{
    dynamic_cast<ResultsTable&>(table).showRowsAgain(row);
}

std::optional<std::size_t> selected_row(wxWindow& table) { return dynamic_cast<ResultsTable&>(table).selectedRow(); }

std::vector<std::vector<wxString>> results_table_cells(wxWindow& window)
{
    // Through the list view itself, which asks for each row's text as it draws it.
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

void name_after(wxWindow&, wxStaticText&)
{
    // Windows screen readers name a control after the static text created just before it.
}

}  // namespace velmora
