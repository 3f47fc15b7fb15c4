#include "batch/batch_results.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

wxString u(const char* text) { return wxString::FromUTF8(text); }

// One path of each outcome, in the order a batch could end them.
const std::vector<PathResult> kResults{
    {u("a.brl"), u("a.brl"), PathOutcome::cleaned, {}},
    {u(" \"書 一.brl\""), u("書 一.brl"), PathOutcome::unchanged, {}},
    {u("b.brl"), u("b.brl"), PathOutcome::cleaned_copy_left, u("b.original.brl")},
    {u("gone.brl"), u("gone.brl"), PathOutcome::missing, {}},
    {u("c.brl"), u("c.brl"), PathOutcome::failed, u("無法開啟檔案「c.brl」來寫入。")},
    {u("d.brl"), u("d.brl"), PathOutcome::not_processed, {}},
};

const std::string kTable =
    "共 6 個：已整理 2、不需變更 1、檔案不存在 1、失敗 1、未處理 1\n"
    "結果\t路徑\n"
    "已整理\ta.brl\n"
    "不需變更\t書 一.brl\n"
    "已整理，原本內容的副本留在：b.original.brl\tb.brl\n"
    "檔案不存在\tgone.brl\n"
    "失敗：無法開啟檔案「c.brl」來寫入。\tc.brl\n"
    "未處理\td.brl\n";

TEST(BatchResults, CountsEachOutcomeAndACopyLeftAsCleaned)
{
    EXPECT_EQ(count_outcomes(kResults), (BatchCounts{6, 2, 1, 1, 1, 1}));
    EXPECT_EQ(counts_line(BatchCounts{50, 44, 5, 0, 1, 0}).utf8_string(),
              "共 50 個：已整理 44、不需變更 5、檔案不存在 0、失敗 1、未處理 0");
    EXPECT_EQ(counts_line(count_outcomes({})).utf8_string(),
              "共 0 個：已整理 0、不需變更 0、檔案不存在 0、失敗 0、未處理 0");
}

TEST(BatchResults, TableAsTextHasCountsHeadingsAndARowPerPath)
{
    EXPECT_EQ(results_as_text(kResults).utf8_string(), kTable);
}

TEST(BatchResults, RecordIsUtf8WithAMarkAndCrLf)
{
    std::string expected = "\xEF\xBB\xBF";
    for (const char c : kTable) {
        if (c == '\n') expected += '\r';
        expected += c;
    }
    const std::string record = results_record(kResults);
    EXPECT_EQ(record, expected);
    EXPECT_TRUE(record.ends_with("d.brl\r\n"));
    EXPECT_EQ(record.find("\n\n"), std::string::npos);
}

TEST(BatchResults, UnfinishedAreTheFailedMissingAndNotProcessedAsListed)
{
    EXPECT_EQ(unfinished_paths(kResults), (std::vector<wxString>{u("gone.brl"), u("c.brl"), u("d.brl")}));
    EXPECT_TRUE(unfinished_paths({kResults[0], kResults[1], kResults[2]}).empty());
}

}  // namespace
}  // namespace velmora
