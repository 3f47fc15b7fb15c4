// Linux: a wxDataViewCtrl, which is GTK's tree view, over a virtual model.
#include "results/results_table.h"

#include <wx/dataview.h>
#include <wx/stattext.h>

#include <gtk/gtk.h>

#include <utility>

namespace velmora {

namespace {

// The rows as the view has them, asked for as GTK draws or reads them.
class ResultsModel : public wxDataViewVirtualListModel {
public:
    // The row count is copied into the base class here and changes only through Reset, so a view
    // that is filtered again needs showRowsAgain before its rows are read.
    explicit ResultsModel(const ResultsView& view)
        : wxDataViewVirtualListModel(static_cast<unsigned>(view.size())), view_(view)
    {
    }

    void GetValueByRow(wxVariant& value, unsigned row, unsigned column) const override
    {
        // The model column doubles as the index into kResultsColumns, and the row is the view's
        // shown row, already sorted and filtered.
        value = view_.cell(row, kResultsColumns[column]);
    }
    bool SetValueByRow(const wxVariant&, unsigned, unsigned) override { return false; }

private:
    const ResultsView& view_;
};

class ResultsTable : public wxDataViewCtrl {
public:
    // The view is kept by reference, here and in the model, so it must outlive the table.
    ResultsTable(wxWindow* parent, const ResultsView& view, ResultsTableEvents events)
        : wxDataViewCtrl(parent, wxID_ANY, wxDefaultPosition, parent->FromDIP(wxSize(820, 320)),
                         wxDV_ROW_LINES | wxDV_SINGLE),
          view_(view), events_(std::move(events)), model_(new ResultsModel(view))
    {
        AssociateModel(model_);
        model_->DecRef();  // the control holds it
        const wxString headings[] = {outcome_heading(), changes_heading(), path_heading()};
        // In the order of kResultsColumns, like the headings; the widths add up to the 820 asked
        // for as the table's own width.
        const int widths[] = {220, 260, 340};
        for (unsigned column = 0; column < kResultsColumns.size(); ++column) {
            wxDataViewColumn* added = AppendTextColumn(headings[column], column, wxDATAVIEW_CELL_INERT,
                                                       parent->FromDIP(widths[column]), wxALIGN_NOT,
                                                       wxDATAVIEW_COL_RESIZABLE);
            // The whole text is in the details under the table.
            added->GetRenderer()->EnableEllipsize(wxELLIPSIZE_END);
            // GTK's own signal: a click and the keyboard on the heading alike.
            // The model is sorted by the view, never by GTK.
            GtkTreeViewColumn* gtk_column = GTK_TREE_VIEW_COLUMN(added->GetGtkHandle());
            // GTK sends "clicked" only for headings that are clickable, and these columns are not
            // made sortable through wxWidgets.
            gtk_tree_view_column_set_clickable(gtk_column, TRUE);
            // The index travels inside the pointer value itself, so there is nothing to allocate
            // or free.
            g_object_set_data(G_OBJECT(gtk_column), "velmora-column", GUINT_TO_POINTER(column));
            g_signal_connect(gtk_column, "clicked", G_CALLBACK(&ResultsTable::onHeadingClicked), this);
        }
        Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent&) {
            if (events_.selection_changed) events_.selection_changed();
        });
    }

    void showRowsAgain(std::optional<std::size_t> row)
    {
        // Comes before any selecting: the control drops what it knew of the rows and takes the new
        // count, which the item below is made from.
        model_->Reset(static_cast<unsigned>(view_.size()));
        for (unsigned column = 0; column < GetColumnCount(); ++column) {
            GtkTreeViewColumn* gtk_column = GTK_TREE_VIEW_COLUMN(GetColumn(column)->GetGtkHandle());
            // With no sort chosen the optional is empty and equals no column, so every heading
            // loses its arrow.
            const bool sorted = view_.sorted_by() == kResultsColumns[column];
            gtk_tree_view_column_set_sort_indicator(gtk_column, sorted ? TRUE : FALSE);
            gtk_tree_view_column_set_sort_order(gtk_column,
                                                view_.ascending() ? GTK_SORT_ASCENDING : GTK_SORT_DESCENDING);
        }
        // A row past the end counts as none: if a filter leaves 3 rows, row 3 clears the selection
        // and row 2 is selected.
        if (!row || *row >= view_.size()) {
            UnselectAll();
            return;
        }
        const wxDataViewItem item = model_->GetItem(static_cast<unsigned>(*row));
        Select(item);
        EnsureVisible(item);
    }

    std::optional<std::size_t> selectedRow() const
    {
        const wxDataViewItem item = GetSelection();
        if (!item.IsOk()) return std::nullopt;
        return model_->GetRow(item);
    }

    // Headings first, then the shown rows, so 2 rows give 3 lines and an empty view gives the
    // headings alone.
    std::vector<std::vector<wxString>> cells() const
    {
        std::vector<std::vector<wxString>> cells(1);
        for (unsigned column = 0; column < GetColumnCount(); ++column) {
            cells[0].push_back(GetColumn(column)->GetTitle());
        }
        for (unsigned row = 0; row < model_->GetCount(); ++row) {
            cells.emplace_back();
            for (unsigned column = 0; column < GetColumnCount(); ++column) {
                wxVariant value;
                // Asked of the model, as the control does when it draws, so the text passes
                // through the same column mapping.
                model_->GetValueByRow(value, row, GetColumn(column)->GetModelColumn());
                cells.back().push_back(value.GetString());
            }
        }
        return cells;
    }

private:
    // Static because GTK calls a plain C function; the table comes back as the user data given
    // when the signal was connected.
    static void onHeadingClicked(GtkTreeViewColumn* column, ResultsTable* table)
    {
        // Column 0 is stored as a null pointer, which GLib also returns for absent data, and both
        // read back as 0.
        const auto index = GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(column), "velmora-column"));
        if (table->events_.heading_clicked) table->events_.heading_clicked(kResultsColumns[index]);
    }

    const ResultsView& view_;
    ResultsTableEvents events_;
    // Not an owning pointer: the control's reference keeps the model alive, so there is nothing to
    // release here.
    ResultsModel* model_;
};

}  // namespace

wxWindow* make_results_table(wxWindow* parent, const ResultsView& view, ResultsTableEvents events)
{
    // The parent window owns the table and deletes it with its other children.
    auto* table = new ResultsTable(parent, view, std::move(events));
    // The keyboard starts on the first row: arrows move through the rows.
    table->showRowsAgain(view.size() != 0 ? std::optional<std::size_t>(0) : std::nullopt);
    return table;
}

void show_rows_again(wxWindow& table, std::optional<std::size_t> row)
{
    // The cast throws std::bad_cast for a window that make_results_table did not create.
    dynamic_cast<ResultsTable&>(table).showRowsAgain(row);
}

std::optional<std::size_t> selected_row(wxWindow& table) { return dynamic_cast<ResultsTable&>(table).selectedRow(); }

std::vector<std::vector<wxString>> results_table_cells(wxWindow& table)
{
    return dynamic_cast<ResultsTable&>(table).cells();
}

void name_after(wxWindow& control, wxStaticText& label)
{
    // The label's relation and the control's name are what screen readers read.
    GtkWidget* widget = control.GetConnectWidget();
    // A wxDataViewCtrl wraps its tree view in a scrolling widget; the inner tree view takes the
    // focus, so that is the one to name.
    if (auto* table = dynamic_cast<wxDataViewCtrl*>(&control)) widget = table->GtkGetTreeView();
    if (!GTK_IS_LABEL(label.GetHandle()) || widget == nullptr) return;
    gtk_label_set_mnemonic_widget(GTK_LABEL(label.GetHandle()), widget);
    // ATK copies the name, so the temporary UTF-8 buffer may go after the call; a later change of
    // the label needs another call.
    atk_object_set_name(gtk_widget_get_accessible(widget), label.GetLabel().utf8_str());
}

}  // namespace velmora
