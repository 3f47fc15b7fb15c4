/*
 * Turns a list of path results into table rows through a vector of result indices, so sorting and
 * filtering move numbers and leave the prepared texts alone. The constructor makes the cell texts
 * and sort keys once; sort_by and show_unfinished_only then change a setting and have arrange
 * rebuild the indices. A row number therefore holds only until the next rebuild, while a result's
 * index stays good. The results are held by reference and must outlive the view.
 */
#include "results/results_view.h"

#include "batch/change_words.h"
#include "listing/natural_order.h"

#include <algorithm>
#include <utility>

namespace velmora {

namespace {

std::size_t index_of(ResultsColumn column) { return static_cast<std::size_t>(column); }

// Code points for the natural order: whole on Linux, UTF-16 units on
// Windows, where a pair's order among pairs is kept all the same.
std::u32string sort_key(const wxString& text)
{
    const std::wstring wide = text.ToStdWstring();
    return {wide.begin(), wide.end()};
}

}  // namespace

int outcome_rank(const PathResult& result)
{
    // An undo outweighs the first outcome: a cleaned file that was restored ranks 5, not 3 or 4.
    // Only not_asked goes on to the outcome.
    switch (result.restore) {
    case RestoreState::changed_since:
    case RestoreState::failed:
    case RestoreState::too_large: return 0;  // an undo left the file as cleaned
    case RestoreState::restored: return 5;
    case RestoreState::not_asked: break;
    }
    switch (result.outcome) {
    case PathOutcome::failed: return 0;
    case PathOutcome::missing: return 1;
    case PathOutcome::not_processed: return 2;
    case PathOutcome::cleaned:
    case PathOutcome::cleaned_copy_left: return only_substitutions_changed(result) ? 3 : 4;
    case PathOutcome::unchanged: break;
    }
    return 6;
}

ResultsView::ResultsView(const std::vector<PathResult>& results, ResultsKind kind) : results_(results), kind_(kind)
{
    cells_.reserve(results_.size());
    path_keys_.reserve(results_.size());
    change_keys_.reserve(results_.size());
    for (const PathResult& result : results_) {
        // The order must match ResultsColumn, whose values index this array.
        cells_.push_back({one_line(outcome_text(result, kind_)), one_line(change_words(result.changes)),
                          one_line(result.shown)});
        change_keys_.push_back(sort_key(cells_.back()[index_of(ResultsColumn::changes)]));
        path_keys_.push_back(sort_key(cells_.back()[index_of(ResultsColumn::path)]));
    }
    arrange();
}

void ResultsView::sort_by(ResultsColumn column)
{
    // Must run before sorted_by_ is set, as it compares with the old column: a first click on path
    // sorts ascending, a second descending, a click on another column ascending again.
    ascending_ = sorted_by_ != column || !ascending_;
    sorted_by_ = column;
    arrange();
}

void ResultsView::show_unfinished_only(bool only)
{
    unfinished_only_ = only;
    arrange();
}

std::optional<std::size_t> ResultsView::row_of(std::size_t result) const
{
    const auto found = std::find(rows_.begin(), rows_.end(), result);
    if (found == rows_.end()) return std::nullopt;
    return static_cast<std::size_t>(found - rows_.begin());
}

const wxString& ResultsView::cell(std::size_t row, ResultsColumn column) const
{
    // Nothing is checked here, so row must be below size().
    return cells_[rows_[row]][index_of(column)];
}

// Starts from list order each time, so an earlier sort leaves no trace in how ties fall.
void ResultsView::arrange()
{
    rows_.clear();
    for (std::size_t i = 0; i < results_.size(); ++i) {
        if (!unfinished_only_ || is_unfinished(results_[i])) rows_.push_back(i);
    }
    if (!sorted_by_) return;
    // Strictly before, in the chosen direction; ties keep list order, either way.
    const auto before = [this](std::size_t a, std::size_t b) {
        switch (*sorted_by_) {
        case ResultsColumn::outcome: return outcome_rank(results_[a]) < outcome_rank(results_[b]);
        case ResultsColumn::changes: return comes_before(change_keys_[a], change_keys_[b]);
        case ResultsColumn::path: break;
        }
        return comes_before(path_keys_[a], path_keys_[b]);
    };
    if (ascending_) {
        std::stable_sort(rows_.begin(), rows_.end(), before);
    } else {
        // Swapping the arguments keeps the comparison strict and ties in list order: ranks 3, 0, 3
        // give results 0, 2, 1, where reversing the ascending rows would give 2, 0, 1.
        std::stable_sort(rows_.begin(), rows_.end(), [&before](std::size_t a, std::size_t b) { return before(b, a); });
    }
}

}  // namespace velmora
