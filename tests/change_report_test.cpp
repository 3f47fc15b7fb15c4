// What the clean-up of a file's content reports it changed: the counts of
// each rule and the changed lines, for the reading whose bytes are written.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "encode_for_test.h"
#include "file_cleaning.h"
#include "mostly_ascii.h"
#include "rules/substitution_table.h"

namespace velmora {
namespace {

using namespace std::string_literals;
using testing::encode_as;

const std::string kPrefix = " -----------------------------------#";

// Enough ordinary Chinese prose for the detector to be sure of the encoding.
const std::string kChinese =
    "點字是視障者閱讀與書寫的文字，每一個點字方由六個點組成。這份文件是一本書的點字版本，"
    "轉譯員把每一頁整理好之後，才交給讀者使用。我們希望每一個檔案都保持原來的編碼與內容。";

ChangedLine changed(std::size_t number, std::string before, std::string after)
{
    return {number, std::move(before), std::move(after)};
}
ChangedLine removed(std::size_t number, std::string before) { return {number, std::move(before), std::nullopt}; }

struct Counts {
    std::size_t trailing_white_space = 0;
    std::array<std::size_t, 2> substitutions{};
    std::size_t empty_lines_removed = 0;
    std::size_t page_lines_converted = 0;
    std::size_t line_ends_changed = 0;
    std::size_t lines_left_out = 0;
};

struct ReportCase {
    friend void PrintTo(const ReportCase& c, std::ostream* out) { *out << c.name; }
    const char* name;
    std::string bytes;
    Counts counts;
    std::vector<ChangedLine> lines;
    const char* legacy_encoding = nullptr;  // one the system might not convert
    bool turns_byte_order = false;          // big-endian text written little-endian
};

class ReportCases : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ReportCases, CountsEachRuleAndListsChangedLines)
{
    const ReportCase& c = GetParam();
    if (c.legacy_encoding && !testing::has_codec(c.legacy_encoding)) {
        GTEST_SKIP() << "this system has no converter for " << c.legacy_encoding;
    }
    // Taiwan's code page decides between readings, so that the lines read the same on every computer.
    const OrRefusal<CleanedBytes> result = clean_file_bytes(c.bytes, {&build_substitutions(), 950});
    ASSERT_TRUE(std::holds_alternative<CleanedBytes>(result));
    const CleanedBytes& cleaned = std::get<CleanedBytes>(result);
    const ChangeReport& report = cleaned.changes;
    EXPECT_EQ(report.trailing_white_space, c.counts.trailing_white_space);
    EXPECT_EQ(report.substitutions, c.counts.substitutions);
    EXPECT_EQ(report.empty_lines_removed, c.counts.empty_lines_removed);
    EXPECT_EQ(report.page_lines_converted, c.counts.page_lines_converted);
    EXPECT_EQ(report.line_ends_changed, c.counts.line_ends_changed);
    EXPECT_EQ(report.lines_left_out, c.counts.lines_left_out);
    EXPECT_EQ(report.lines, c.lines);
    EXPECT_EQ(report.byte_order_turned, c.turns_byte_order);
    // The report says something exactly when the bytes change.
    EXPECT_EQ(std::string_view(cleaned.bytes) != c.bytes, report.any());
}

// More changed lines than are listed: the first ones are, and the rest are counted.
ReportCase past_the_listed_lines()
{
    ReportCase c{"PastTheListedLines", "", {}, {}};
    for (std::size_t i = 1; i <= ChangeReport::kMaxListedLines + 50; ++i) {
        c.bytes += "x \r\n";
        if (i <= ChangeReport::kMaxListedLines) c.lines.push_back(changed(i, "x ", "x"));
    }
    c.counts.trailing_white_space = ChangeReport::kMaxListedLines + 50;
    c.counts.lines_left_out = 50;
    return c;
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, ReportCases,
    ::testing::Values(
        ReportCase{"NothingToChange", "a\r\n\r\nb\r\n", {}, {}},
        ReportCase{"TrailingWhiteSpaceAlone", "a \t\r\nb\r\n", {.trailing_white_space = 1}, {changed(1, "a \t", "a")}},
        ReportCase{"RuleOneAloneEveryMatch", "xp#.yp#.\r\n", {.substitutions = {2, 0}}, {changed(1, "xp#.yp#.", "xp4#yp4#")}},
        ReportCase{"RuleTwoAloneOnePass", "{,'  a\r\n", {.substitutions = {0, 1}}, {changed(1, "{,'  a", "{,' a")}},
        ReportCase{"BlankRunCollapsed", "a\r\n\r\n \r\n\r\nb\r\n",
                   {.trailing_white_space = 1, .empty_lines_removed = 2},
                   {removed(3, " "), removed(4, "")}},
        ReportCase{"WhiteSpaceLineKeptEmpty", "a\r\n \t\r\nb\r\n", {.trailing_white_space = 1}, {changed(2, " \t", "")}},
        ReportCase{"BlanksBesideAShortPageLine", "a\r\n\r\n \r\np4#1\r\n\r\nb\r\n",
                   {.trailing_white_space = 1, .empty_lines_removed = 3, .page_lines_converted = 1},
                   {removed(2, ""), removed(3, " "), changed(4, "p4#1", kPrefix + "1"), removed(5, "")}},
        ReportCase{"BlanksBesideALongPageLineStay", "a\r\n\r\np4#12345\r\n\r\nb\r\n", {.page_lines_converted = 1},
                   {changed(3, "p4#12345", kPrefix + "12345")}},
        // LF, a lone CR, an empty line kept, and a last line with no break.
        ReportCase{"LineEndsCountedNotListed", "a\n\rb", {.line_ends_changed = 3}, {}},
        ReportCase{"AllTogether", "p#.1 \r\n\r\n\r\nx{,' y  \nlast",
                   {.trailing_white_space = 2, .substitutions = {1, 1}, .empty_lines_removed = 2,
                    .page_lines_converted = 1, .line_ends_changed = 2},
                   {changed(1, "p#.1 ", kPrefix + "1"), removed(2, ""), removed(3, ""), changed(4, "x{,' y  ", "x{,'y")}},
        ReportCase{"Big5LinesAsText", encode_as(kChinese + " \r\n,p4#3\r\n", "BIG5"),
                   {.trailing_white_space = 1, .page_lines_converted = 1},
                   {changed(1, kChinese + " ", kChinese), changed(2, ",p4#3", kPrefix + "3")}, "BIG5"},
        // Only a middle line is not ASCII: the plausible double-byte readings read it, Big5's decides.
        ReportCase{"OneBig5LineAmongAscii",
                   testing::mostly_ascii_lines() + encode_as("第一章  ", "BIG5") + "\r\n\r\n\r\np4#2\r\n",
                   {.trailing_white_space = 1, .empty_lines_removed = 2, .page_lines_converted = 1},
                   {changed(81, "第一章  ", "第一章"), removed(82, ""), removed(83, ""), changed(84, "p4#2", kPrefix + "2")},
                   "BIG5"},
        ReportCase{"Utf16LinesOfItsText", "\xFF\xFE"s + encode_as("a \r\np4#1\nb", "UTF-16LE"),
                   {.trailing_white_space = 1, .page_lines_converted = 1, .line_ends_changed = 2},
                   {changed(1, "a ", "a"), changed(2, "p4#1", kPrefix + "1")}},
        ReportCase{"Utf16BigEndianTurnedAlone", "\xFE\xFF"s + encode_as("a\r\n", "UTF-16BE"), {}, {}, nullptr, true},
        ReportCase{"LineTooLargeToListIsCounted", std::string(300'000, 'a') + " \r\nb \r\n",
                   {.trailing_white_space = 2, .lines_left_out = 1},
                   {changed(2, "b ", "b")}},
        past_the_listed_lines()),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora
