// The words for a file's changes, with velmora-a's rules (the table this test links).
#include "batch/change_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

// All six counts share one type, so swapped arguments still compile; their order is the order of
// the clauses in the expected words.
ChangeReport counted(std::size_t trailing, std::size_t rule1, std::size_t rule2, std::size_t empty,
                     std::size_t pages, std::size_t line_ends)
{
    ChangeReport changes;
    changes.trailing_white_space = trailing;
    // Position picks the rule: counted(0, 3, 0, 0, 0, 0) puts 3 in the first slot, which must read
    // 「p#.」改為「p4#」3 處, while the 0 in the second leaves that rule out.
    changes.substitutions = {rule1, rule2};
    changes.empty_lines_removed = empty;
    changes.page_lines_converted = pages;
    changes.line_ends_changed = line_ends;
    return changes;
}

// Takes and returns the report by value, so it can wrap counted(...) inside the table below. This
// change is a flag, so its clause carries no number.
ChangeReport byte_order_turned(ChangeReport changes)
{
    changes.byte_order_turned = true;
    return changes;
}

struct WordsCase {
    const char* name;
    ChangeReport changes;
    const char* words;
};

class ChangeWords : public ::testing::TestWithParam<WordsCase> {};

TEST_P(ChangeWords, SaysEachCountThatIsNotZeroInRuleOrder)
{
    EXPECT_EQ(change_words(GetParam().changes).utf8_string(), GetParam().words);
}

// "Everything" gives six different counts, so a number put with the wrong clause fails. The names
// become part of the test names, so they must be unique and hold only characters GoogleTest
// accepts.
INSTANTIATE_TEST_SUITE_P(
    Counts, ChangeWords,
    ::testing::Values(
        WordsCase{"Nothing", {}, ""},
        WordsCase{"TrailingWhiteSpace", counted(12, 0, 0, 0, 0, 0), "去除行尾空白 12 行"},
        WordsCase{"FirstRule", counted(0, 3, 0, 0, 0, 0), "「p#.」改為「p4#」3 處"},
        WordsCase{"SecondRule", counted(0, 0, 1, 0, 0, 0), "「{,' 」改為「{,'」1 處"},
        WordsCase{"EmptyLines", counted(0, 0, 0, 5, 0, 0), "刪除空行 5 行"},
        WordsCase{"PageLines", counted(0, 0, 0, 0, 4, 0), "頁碼行改為分隔線 4 行"},
        WordsCase{"LineEnds", counted(0, 0, 0, 0, 0, 40), "換行改為 CR LF 40 行"},
        WordsCase{"Everything", counted(12, 3, 2, 5, 4, 40),
                  "去除行尾空白 12 行、「p#.」改為「p4#」3 處、「{,' 」改為「{,'」2 處、刪除空行 5 行、"
                  "頁碼行改為分隔線 4 行、換行改為 CR LF 40 行"},
        WordsCase{"BothRulesAlone", counted(0, 1, 1, 0, 0, 0), "「p#.」改為「p4#」1 處、「{,' 」改為「{,'」1 處"},
        WordsCase{"ByteOrderLast", byte_order_turned(counted(0, 0, 0, 0, 0, 2)),
                  "換行改為 CR LF 2 行、UTF-16／UTF-32 的位元組順序改為 Windows 慣用的 little-endian"}),
    [](const ::testing::TestParamInfo<WordsCase>& info) { return std::string(info.param.name); });

TEST(ChangeWords, RulesLineNamesThisProgramAndItsRules)
{
    EXPECT_EQ(rules_line().utf8_string(), "本程式（velmora-a）的替換規則：「p#.」改為「p4#」、「{,' 」改為「{,'」");
}

TEST(ChangedLines, ShowBeforeAndAfterWithCutWhiteSpaceAsDotsAndRemovedLines)
{
    ChangeReport changes;
    changes.lines = {
        {12, "p#.3", " -----------------------------------#3"},
        {13, "abc \t\xE3\x80\x80", "abc"},  // a space, a tab and an ideographic space cut
        {14, "a b  ", "a b"},                // white space inside the line stays as it is
        {15, "  ", std::nullopt},
    };
    EXPECT_EQ(changed_lines_text(changes).utf8_string(),
              "第 12 行：「p#.3」→「 -----------------------------------#3」\n"
              "第 13 行：「abc···」→「abc」\n"
              "第 14 行：「a b··」→「a b」\n"
              "第 15 行：刪除空行");
}

TEST(ChangedLines, SayHowManyWereLeftOutPastTheCap)
{
    ChangeReport changes;
    for (std::size_t n = 1; n <= ChangeReport::kMaxListedLines; ++n) changes.lines.push_back({n, "", std::nullopt});
    // Set by hand, so only the wording is checked here, not the counting. The loop fills the list
    // exactly to its cap, which the expected text puts at 200.
    changes.lines_left_out = 37;
    const std::string text = changed_lines_text(changes).utf8_string();
    EXPECT_TRUE(text.starts_with("第 1 行：刪除空行\n")) << text.substr(0, 40);
    EXPECT_TRUE(text.ends_with("\n第 200 行：刪除空行\n其餘 37 處變更未列出。")) << text.substr(text.size() - 80);
    EXPECT_EQ(changed_lines_text({}).utf8_string(), "");
}

}  // namespace
}  // namespace velmora
