// The rows the results table shows, in the order it shows them: sorted by a
// column, filtered to the unfinished paths. Each platform's table draws its
// rows from here on demand, so sorting or filtering 10,000 rows reorders a
// vector of indices and re-inserts nothing. No window here.
#pragma once

#include "batch/batch_results.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

enum class ResultsColumn { outcome, changes, path };

inline constexpr std::array<ResultsColumn, 3> kResultsColumns{ResultsColumn::outcome, ResultsColumn::changes,
                                                              ResultsColumn::path};

/// Where an outcome goes when the table is sorted by it: what needs the user
/// first (a failure, a missing file, a path not processed, a file changed by
/// the substitutions alone), then the rest.
[[nodiscard]] int outcome_rank(const PathResult& result);

class ResultsView {
public:
    ResultsView(const std::vector<PathResult>& results, ResultsKind kind);

    [[nodiscard]] ResultsKind kind() const { return kind_; }
    [[nodiscard]] const std::vector<PathResult>& results() const { return results_; }

    /// A click on the column's heading: sorts by it, or the other way round
    /// when it is sorted by it already. Rows that sort alike keep list order.
    void sort_by(ResultsColumn column);
    [[nodiscard]] std::optional<ResultsColumn> sorted_by() const { return sorted_by_; }
    [[nodiscard]] bool ascending() const { return ascending_; }

    /// Shows only the paths that failed, were missing or were not processed, or all again.
    void show_unfinished_only(bool only);
    [[nodiscard]] bool unfinished_only() const { return unfinished_only_; }

    /// How many rows are shown.
    [[nodiscard]] std::size_t size() const { return rows_.size(); }
    /// The shown row's index in the results.
    [[nodiscard]] std::size_t result_at(std::size_t row) const { return rows_[row]; }
    /// Where a result is shown; none when the filter hides it.
    [[nodiscard]] std::optional<std::size_t> row_of(std::size_t result) const;
    /// The shown row's cell, on one line.
    [[nodiscard]] const wxString& cell(std::size_t row, ResultsColumn column) const;

private:
    void arrange();

    const std::vector<PathResult>& results_;
    ResultsKind kind_;
    // Each result's cells, made once: drawing a row costs a look-up.
    std::vector<std::array<wxString, 3>> cells_;
    std::vector<std::u32string> path_keys_;
    std::vector<std::u32string> change_keys_;
    std::vector<std::size_t> rows_;
    std::optional<ResultsColumn> sorted_by_;
    bool ascending_ = true;
    bool unfinished_only_ = false;
};

}  // namespace velmora
