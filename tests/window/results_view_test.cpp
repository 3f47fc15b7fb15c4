// The order and the filter of the results table, without a window.
#include "results/results_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

// Rule changes come before trailing here, so row(path, cleaned, 0, 3) means three lines with
// trailing white space and no substitution.
PathResult row(const char* path, PathOutcome outcome, std::size_t rule_changes = 0, std::size_t trailing = 0)
{
    PathResult result{wxString::FromUTF8(path), wxString::FromUTF8(path), outcome, {}};
    result.changes.substitutions = {rule_changes, 0};
    result.changes.trailing_white_space = trailing;
    return result;
}

// Every outcome, twice where the order within a group matters, in list order.
const std::vector<PathResult> kResults{
    row("第10課.brl", PathOutcome::cleaned, 0, 3),   // 0
    row("第2課.brl", PathOutcome::unchanged),        // 1
    row("c.brl", PathOutcome::not_processed),        // 2
    row("d.brl", PathOutcome::cleaned, 2),           // 3: the substitutions alone
    row("e.brl", PathOutcome::missing),              // 4
    row("f.brl", PathOutcome::failed),               // 5
    row("g.brl", PathOutcome::cleaned, 0, 1),        // 6
    row("h.brl", PathOutcome::failed),               // 7
};

// Gives positions in the original list, in the order of the rows: {5, 7} means that row 0 shows
// result 5 and row 1 shows result 7.
std::vector<std::size_t> shown(const ResultsView& view)
{
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < view.size(); ++i) order.push_back(view.result_at(i));
    return order;
}

TEST(ResultsView, ShowsListOrderUntilSorted)
{
    const ResultsView view(kResults, ResultsKind::batch);
    EXPECT_EQ(shown(view), (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_FALSE(view.sorted_by().has_value());
    EXPECT_EQ(view.cell(3, ResultsColumn::outcome).utf8_string(), "已整理（只有替換規則）");
    EXPECT_EQ(view.cell(3, ResultsColumn::changes).utf8_string(), "「p#.」改為「p4#」2 處");
    EXPECT_EQ(view.cell(3, ResultsColumn::path).utf8_string(), "d.brl");
}

TEST(ResultsView, OutcomePutsWhatNeedsTheUserFirstInListOrderAndAgainReversesTheGroups)
{
    ResultsView view(kResults, ResultsKind::batch);
    view.sort_by(ResultsColumn::outcome);
    EXPECT_TRUE(view.ascending());
    // failed, missing, not processed, substitutions alone, cleaned, unchanged.
    EXPECT_EQ(shown(view), (std::vector<std::size_t>{5, 7, 4, 2, 3, 0, 6, 1}));
    view.sort_by(ResultsColumn::outcome);
    EXPECT_FALSE(view.ascending());
    // Only the groups are reversed. Within one, list order stays, so 0 still precedes 6 and 5
    // precedes 7; a plain mirror of the ascending order would fail here.
    EXPECT_EQ(shown(view), (std::vector<std::size_t>{1, 0, 6, 3, 2, 4, 5, 7}));
    view.sort_by(ResultsColumn::outcome);
    EXPECT_TRUE(view.ascending());
}

TEST(ResultsView, UndoneFilesThatStayedCleanedComeFirst)
{
    std::vector<PathResult> results{row("a", PathOutcome::cleaned, 0, 1), row("b", PathOutcome::cleaned, 0, 1),
                                    row("c", PathOutcome::missing)};
    results[0].restore = RestoreState::restored;
    results[1].restore = RestoreState::changed_since;
    ResultsView view(results, ResultsKind::batch);
    view.sort_by(ResultsColumn::outcome);
    // The file changed since cleaning was not put back, so it ranks even above the missing one,
    // while the restored file goes last.
    EXPECT_EQ(shown(view), (std::vector<std::size_t>{1, 2, 0}));
}

TEST(ResultsView, PathsSortAsAFileManagerListsThemAndAnotherColumnStartsAscending)
{
    ResultsView view(kResults, ResultsKind::batch);
    view.sort_by(ResultsColumn::outcome);
    view.sort_by(ResultsColumn::path);
    EXPECT_TRUE(view.ascending());
    // Digits compare as numbers, so 2 comes before 10; character by character, "第10課" would come
    // first because '1' is less than '2'.
    EXPECT_EQ(shown(view), (std::vector<std::size_t>{2, 3, 4, 5, 6, 7, 1, 0})) << "第2課 before 第10課";
    view.sort_by(ResultsColumn::path);
    // No two paths are equal, so here the descending order is the exact mirror.
    EXPECT_EQ(shown(view), (std::vector<std::size_t>{0, 1, 7, 6, 5, 4, 3, 2}));
}

TEST(ResultsView, ChangesSortByTheirWordsWithNoChangeFirstInListOrder)
{
    ResultsView view(kResults, ResultsKind::batch);
    view.sort_by(ResultsColumn::changes);
    // "", then by code point ("「" before "去"), numbers compared as numbers.
    const std::vector<std::size_t> order = shown(view);
    // These five have no changes and so equal, empty words; ties keep list order.
    EXPECT_EQ(std::vector<std::size_t>(order.begin(), order.begin() + 5), (std::vector<std::size_t>{1, 2, 4, 5, 7}));
    // Result 3 starts with "「"; then result 6 with 1 line precedes result 0 with 3.
    EXPECT_EQ(std::vector<std::size_t>(order.begin() + 5, order.end()), (std::vector<std::size_t>{3, 6, 0}));
    // cell() takes a row, not a list position: row 6 shows result 6 and row 7 shows result 0.
    EXPECT_EQ(view.cell(6, ResultsColumn::changes).utf8_string(), "去除行尾空白 1 行");
    EXPECT_EQ(view.cell(7, ResultsColumn::changes).utf8_string(), "去除行尾空白 3 行");
}

TEST(ResultsView, FilterKeepsTheUnfinishedInTheChosenOrderAndFindsRows)
{
    ResultsView view(kResults, ResultsKind::preview);
    view.show_unfinished_only(true);
    // A file not processed counts as unfinished, along with missing and failed ones; cleaned and
    // unchanged files are dropped.
    EXPECT_EQ(shown(view), (std::vector<std::size_t>{2, 4, 5, 7}));
    // Row 2 is result 5, worded for a preview. Nothing follows the colon because row() leaves the
    // reason empty.
    EXPECT_EQ(view.cell(2, ResultsColumn::outcome).utf8_string(), "無法整理：");
    view.sort_by(ResultsColumn::outcome);
    EXPECT_EQ(shown(view), (std::vector<std::size_t>{5, 7, 4, 2}));
    // The inverse of result_at: in {5, 7, 4, 2}, result 4 is in row 2. Result 0 is filtered out
    // and so has no row.
    EXPECT_EQ(view.row_of(4), 2U);
    EXPECT_EQ(view.row_of(0), std::nullopt);
    view.show_unfinished_only(false);
    EXPECT_EQ(view.size(), kResults.size());
    // Lifting the filter keeps the sort: the full order is {5, 7, 4, 2, 3, 0, 6, 1}, which puts
    // result 0 in row 5.
    EXPECT_EQ(view.row_of(0), 5U);
}

}  // namespace
}  // namespace velmora
