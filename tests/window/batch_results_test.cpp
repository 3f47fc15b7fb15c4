/*
 * Checks the wording and selection helpers that turn a list of path results into text: count
 * lines, the tab-separated table, the saved record, the details of one path, and the lists of
 * paths still to do. The builders at the top make results by value. Most tests feed those shared
 * results to one helper and compare the exact UTF-8 text or paths, so a changed word, tab or line
 * break fails here. A results kind switches between the words for a finished batch and those for a
 * preview. No file is cleaned; only the record folder test depends on the file system.
 */
#include "batch/batch_results.h"

#include "batch/change_words.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

#include <memory>
#include <string>
#include <vector>

namespace velmora {
namespace {

// Decodes the literal explicitly as UTF-8, so the Chinese text doesn't depend on the locale or
// ANSI code page.
wxString u(const char* text) { return wxString::FromUTF8(text); }

ChangeReport trailing(std::size_t lines)
{
    ChangeReport changes;
    changes.trailing_white_space = lines;
    return changes;
}

// Sets only the first substitution count and leaves the other counts at their defaults, which is
// what leads to the "只有替換規則" wording. With 2 the details read 「p#.」改為「p4#」2 處.
ChangeReport first_rule(std::size_t times)
{
    ChangeReport changes;
    changes.substitutions = {times, 0};
    return changes;
}

// Takes the result by value, so adding changes to a shared constant such as kFailed leaves that
// constant as it was.
PathResult with(PathResult result, ChangeReport changes)
{
    result.changes = std::move(changes);
    return result;
}

// Leaves the outcome untouched: the restore state takes over the outcome text, while the details
// still quote the earlier outcome after 還原前.
PathResult restored(PathResult result, RestoreState state, const char* detail = "")
{
    result.restore = state;
    result.restore_detail = u(detail);
    return result;
}

// One path of each outcome, in the order a batch could end them.
const std::vector<PathResult> kResults{
    with({u("a.brl"), u("a.brl"), PathOutcome::cleaned, {}}, trailing(2)),
    {u(" \"書 一.brl\""), u("書 一.brl"), PathOutcome::unchanged, {}},
    with({u("b.brl"), u("b.brl"), PathOutcome::cleaned_copy_left, u("b.original.brl")}, trailing(1)),
    {u("gone.brl"), u("gone.brl"), PathOutcome::missing, {}},
    {u("c.brl"), u("c.brl"), PathOutcome::failed, u("無法開啟檔案「c.brl」來寫入。\n請關閉它再試一次。")},
    {u("d.brl"), u("d.brl"), PathOutcome::not_processed, {}},
};

// The 2 cleaned are a.brl and b.brl, since a copy left behind still counts as cleaned. The line
// break inside the failure of c.brl becomes a space, as a raw one would split its row. The second
// row shows the path without the quotes and leading space it was listed with.
const std::string kTable =
    "共 6 個：已整理 2、不需變更 1、檔案不存在 1、失敗 1、未處理 1\n"
    "結果\t變更\t路徑\n"
    "已整理\t去除行尾空白 2 行\ta.brl\n"
    "不需變更\t\t書 一.brl\n"
    "已整理，原本內容的副本留在：b.original.brl\t去除行尾空白 1 行\tb.brl\n"
    "檔案不存在\t\tgone.brl\n"
    "失敗：無法開啟檔案「c.brl」來寫入。 請關閉它再試一次。\t\tc.brl\n"
    "未處理\t\td.brl\n";

TEST(BatchResults, CountsEachOutcomeInTheWordsOfABatchOrAPreview)
{
    // The fields are total, cleaned, unchanged, missing, failed, not processed. The two cleaned
    // outcomes share one field, so 2+1+1+1+1 makes 6.
    EXPECT_EQ(count_outcomes(kResults), (BatchCounts{6, 2, 1, 1, 1, 1}));
    EXPECT_EQ(counts_line(BatchCounts{50, 44, 5, 0, 1, 0}).utf8_string(),
              "共 50 個：已整理 44、不需變更 5、檔案不存在 0、失敗 1、未處理 0");
    // Only the cleaned and failed words differ in a preview; the numbers and the other words stay
    // the same.
    EXPECT_EQ(counts_line(BatchCounts{50, 44, 5, 0, 1, 0}, ResultsKind::preview).utf8_string(),
              "共 50 個：會整理 44、不需變更 5、檔案不存在 0、無法整理 1、未處理 0");
    EXPECT_EQ(counts_line(count_outcomes({})).utf8_string(),
              "共 0 個：已整理 0、不需變更 0、檔案不存在 0、失敗 0、未處理 0");
}

struct OutcomeCase {
    const char* name;
    PathResult result;
    ResultsKind kind;
    const char* text;
};

class OutcomeText : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(OutcomeText, ReadsAsTheTableShowsIt)
{
    EXPECT_EQ(outcome_text(GetParam().result, GetParam().kind).utf8_string(), GetParam().text);
}

const PathResult kCleaned = with({u("a.brl"), u("a.brl"), PathOutcome::cleaned, {}}, trailing(1));
const PathResult kOnlyRules = with({u("a.brl"), u("a.brl"), PathOutcome::cleaned, {}}, first_rule(2));
const PathResult kFailed{u("a.brl"), u("a.brl"), PathOutcome::failed, u("這個檔案不是文字檔。")};

// The restore cases all start from a cleaned result, which shows that a restore state replaces
// 已整理. An unchanged result keeps its detail out of this text; the details test below expects it on
// a line of its own.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, OutcomeText,
    ::testing::Values(
        OutcomeCase{"Cleaned", kCleaned, ResultsKind::batch, "已整理"},
        OutcomeCase{"WouldBeCleaned", kCleaned, ResultsKind::preview, "會整理"},
        OutcomeCase{"FailedInABatch", kFailed, ResultsKind::batch, "失敗：這個檔案不是文字檔。"},
        OutcomeCase{"CannotBeCleanedInAPreview", kFailed, ResultsKind::preview, "無法整理：這個檔案不是文字檔。"},
        OutcomeCase{"MissingInAPreview", {u("x"), u("x"), PathOutcome::missing, {}}, ResultsKind::preview,
                    "檔案不存在"},
        OutcomeCase{"NotProcessedInAPreview", {u("x"), u("x"), PathOutcome::not_processed, {}}, ResultsKind::preview,
                    "未處理"},
        OutcomeCase{"OnlySubstitutionsCleaned", kOnlyRules, ResultsKind::batch, "已整理（只有替換規則）"},
        OutcomeCase{"OnlySubstitutionsWouldBeCleaned", kOnlyRules, ResultsKind::preview, "會整理（只有替換規則）"},
        OutcomeCase{"OnlySubstitutionsWithTheCopyLeft",
                    with({u("a"), u("a"), PathOutcome::cleaned_copy_left, u("a.copy")}, first_rule(1)),
                    ResultsKind::batch, "已整理（只有替換規則），原本內容的副本留在：a.copy"},
        OutcomeCase{"RepeatedPathReadsUnchanged",
                    {u("a"), u("a"), PathOutcome::unchanged, u("與清單中第 3 行是同一個檔案")}, ResultsKind::batch,
                    "不需變更"},
        OutcomeCase{"Restored", restored(kCleaned, RestoreState::restored), ResultsKind::batch, "已還原"},
        OutcomeCase{"ChangedSinceCleaning", restored(kCleaned, RestoreState::changed_since), ResultsKind::batch,
                    "未還原：整理後檔案又被修改過。"},
        OutcomeCase{"RestoreFailed", restored(kCleaned, RestoreState::failed, "這個檔案正被另一個程式使用。"),
                    ResultsKind::batch, "未還原：這個檔案正被另一個程式使用。"},
        OutcomeCase{"OriginalTooLargeToKeep", restored(kCleaned, RestoreState::too_large), ResultsKind::batch,
                    "無法還原：檔案太大。"}),
    [](const ::testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

TEST(BatchResults, TableAsTextHasCountsHeadingsAndARowPerPathOnOneLine)
{
    EXPECT_EQ(results_as_text(kResults).utf8_string(), kTable);
}

TEST(BatchResults, RecordBeginsWithTheProgramItsRulesAndTheTimeAndIsUtf8WithAMarkAndCrLf)
{
    // The 5 seconds appear in neither the time line nor the file name. The name also drops the
    // colon, which Windows doesn't allow in file names.
    const wxDateTime ran(18, wxDateTime::Dec, 2026, 9, 30, 5);
    std::string expected = "\xEF\xBB\xBF";
    const std::string text = "velmora-a 處理結果\n" + rules_line().utf8_string() + "\n時間：2026-12-18 09:30\n" + kTable;
    // Going byte by byte is sound in UTF-8, because the line feed byte never occurs inside a
    // multi-byte character.
    for (const char c : text) {
        if (c == '\n') expected += '\r';
        expected += c;
    }
    EXPECT_EQ(results_record(kResults, ResultsKind::batch, ran), expected);
    const std::string preview = results_record(kResults, ResultsKind::preview, ran);
    EXPECT_TRUE(preview.starts_with("\xEF\xBB\xBFvelmora-a 預覽結果\r\n")) << preview.substr(0, 40);
    EXPECT_NE(preview.find("\r\n共 6 個：會整理 2、"), std::string::npos);
    EXPECT_EQ(preview.find("\n\n"), std::string::npos);

    EXPECT_EQ(record_file_name(ResultsKind::batch, ran).utf8_string(), "處理結果 2026-12-18 0930.txt");
    EXPECT_EQ(record_file_name(ResultsKind::preview, ran).utf8_string(), "預覽結果 2026-12-18 0930.txt");
}

TEST(BatchResults, RecordGoesByDefaultToTheFirstListedFilesFolderThatExists)
{
    const wxString here = wxFileName::GetCwd();
    const wxString file = wxFileName(here, "book.brl").GetFullPath();
    // The first folder doesn't exist, so the search moves on to the second entry. Nothing here
    // creates book.brl: its folder has to exist, not the file.
    EXPECT_EQ(record_folder({{u("x"), u("/no such folder/a.brl"), PathOutcome::missing, {}},
                             {file, file, PathOutcome::cleaned, {}}}),
              here);
    EXPECT_EQ(record_folder({{u("book.brl"), u("book.brl"), PathOutcome::missing, {}}}), here) << "relative";
    // With no paths there is no folder to offer, and the result is an empty string.
    EXPECT_EQ(record_folder({}), wxString());
}

TEST(BatchResults, DetailsHoldThePathTheWholeOutcomeAndTheChanges)
{
    PathResult result = with(kFailed, {});
    // Differs from the listed a.brl, so the expected text proves that the details print the shown
    // path.
    result.shown = u("/書/a.brl");
    EXPECT_EQ(result_details(result).utf8_string(), "路徑：/書/a.brl\n結果：失敗：這個檔案不是文字檔。\n");

    PathResult cleaned = kCleaned;
    // Holds line number, text before and text after. The trailing space is printed as a middle
    // dot, so "x " reads 「x·」; the count of 1 comes from the separate white space total.
    cleaned.changes.lines = {{4, "x ", "x"}};
    EXPECT_EQ(result_details(cleaned, ResultsKind::preview).utf8_string(),
              "路徑：a.brl\n結果：會整理\n會變更：去除行尾空白 1 行\n第 4 行：「x·」→「x」\n");

    const PathResult repeated{u("a"), u("a"), PathOutcome::unchanged, u("與清單中第 3 行是同一個檔案")};
    EXPECT_EQ(result_details(repeated).utf8_string(), "路徑：a\n結果：不需變更\n與清單中第 3 行是同一個檔案\n");

    const std::string undone = result_details(restored(kCleaned, RestoreState::changed_since)).utf8_string();
    EXPECT_EQ(undone, "路徑：a.brl\n結果：未還原：整理後檔案又被修改過。\n還原前：已整理\n變更：去除行尾空白 1 行\n");
}

TEST(BatchResults, DetailsOfAFileChangedBySubstitutionsAloneSayWhyAndNameThisProgramsRules)
{
    for (const ResultsKind kind : {ResultsKind::batch, ResultsKind::preview}) {
        const std::string details = result_details(kOnlyRules, kind).utf8_string();
        EXPECT_NE(details.find("很可能已經整理過，也許是用另一個程式整理的"), std::string::npos) << details;
        EXPECT_NE(details.find(rules_line().utf8_string()), std::string::npos) << details;
        EXPECT_NE(details.find("「p#.」改為「p4#」2 處"), std::string::npos) << details;
    }
    // kCleaned also lost trailing white space, so the remark about another program must not
    // appear.
    EXPECT_EQ(result_details(kCleaned).utf8_string().find("另一個程式"), std::string::npos);
}

TEST(BatchResults, UnfinishedAreTheFailedMissingAndNotProcessedAsListed)
{
    EXPECT_EQ(unfinished_paths(kResults), (std::vector<wxString>{u("gone.brl"), u("c.brl"), u("d.brl")}));
    // These three are cleaned, unchanged and cleaned with a copy left, so nothing remains to be
    // done.
    EXPECT_TRUE(unfinished_paths({kResults[0], kResults[1], kResults[2]}).empty());
}

TEST(BatchResults, PathsToCleanAreTheOnesAPreviewWouldCleanAsListed)
{
    EXPECT_EQ(paths_to_clean(kResults), (std::vector<wxString>{u("a.brl"), u("b.brl")}));
    // A file changed by substitutions alone is still one to clean, despite its special wording; a
    // failed one is left out.
    EXPECT_EQ(paths_to_clean({kOnlyRules, kFailed}), (std::vector<wxString>{u("a.brl")}));
    EXPECT_TRUE(paths_to_clean({kResults[1], kResults[3]}).empty());
}

}  // namespace
}  // namespace velmora
