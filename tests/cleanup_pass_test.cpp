// The clean-up pass and the page-number line rules, whatever the substitution table.
#include <gtest/gtest.h>

#include <random>

#include "literal_pass.h"
#include "velmora/engine.h"

namespace velmora {
namespace {

const std::string kPrefix = " -----------------------------------#";

// Takes its own copy, because cleanup_pass edits the list in place; the cases can then compare the
// result as a value.
LineList pass(LineList lines)
{
    cleanup_pass(lines);
    return lines;
}

TEST(CleanupPass, WorkedExample)
{
    // "p4#b" has four code points and is short, so the two blank lines before it and the one after
    // go. "p4#bc ghi" has nine, so the blanks beside it stay.
    EXPECT_EQ(pass({"abc", "", "", "p4#b", "", "def", "", "p4#bc ghi", "", "xyz"}),
              LineList({"abc", kPrefix + "b", "def", "", kPrefix + "bc ghi", "", "xyz"}));
}

struct PassCase {
    // GoogleTest finds this friend by argument lookup and prints the case's name instead of its
    // raw bytes.
    friend void PrintTo(const PassCase& c, std::ostream* out) { *out << c.name; }
    const char* name;
    LineList input;
    LineList expected;
};

class CleanupPassCases : public ::testing::TestWithParam<PassCase> {};

TEST_P(CleanupPassCases, GivesExpectedLines) { EXPECT_EQ(pass(GetParam().input), GetParam().expected); }

// Length is that of the line before conversion, and a leading comma counts: ",p4#abc" is seven,
// ",p4#abcd" eight. The four Chinese characters after "p4#" also make seven code points, though
// they take fifteen bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, CleanupPassCases,
    ::testing::Values(
        PassCase{"EmptyList", {}, {}},
        PassCase{"OnlyEmptyLines", {"", "", ""}, {""}},
        PassCase{"OneLineOnlyConverted", {",p4#1"}, {kPrefix + "1"}},
        PassCase{"BlankRunsAtBothEnds", {"", "", "a", "", "", "b", "", ""}, {"", "a", "", "b", ""}},
        // Seven code points are short, eight are not; the blank line beside tells.
        PassCase{"SevenIsShort", {"", "p4#abcd", "", ",p4#abc", ""}, {kPrefix + "abcd", kPrefix + "abc"}},
        PassCase{"EightIsLong",
                 {"", "p4#abcde", "", ",p4#abcd", ""},
                 {"", kPrefix + "abcde", "", kPrefix + "abcd", ""}},
        PassCase{"LengthInCodePoints", {"", "p4#\xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x89\xE5\x9B\x9B", ""},
                 {kPrefix + "\xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x89\xE5\x9B\x9B"}},
        PassCase{"MarkerAlone", {"", "p4#", ""}, {kPrefix}},
        PassCase{"BlankBetweenTwoShortPageLines", {"p4#1", "", "p4#2"}, {kPrefix + "1", kPrefix + "2"}},
        PassCase{"NotPageLines",
                 {"", " p4#a", "", "P4#a", "", "xp4#a", ""},
                 {"", " p4#a", "", "P4#a", "", "xp4#a", ""}},
        PassCase{"BlankBesideOrdinaryLineStays", {"a", "", "b"}, {"a", "", "b"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PageLines, RecogniseAndConvert)
{
    EXPECT_TRUE(is_page_line("p4#"));
    EXPECT_TRUE(is_page_line(",p4#12"));
    EXPECT_FALSE(is_page_line(" p4#1"));
    EXPECT_FALSE(is_page_line("P4#1"));
    EXPECT_FALSE(is_page_line("p4"));
    EXPECT_FALSE(is_page_line(""));
    EXPECT_EQ(convert_page_line("p4#12"), kPrefix + "12");
    EXPECT_EQ(convert_page_line(",p4#12 x"), kPrefix + "12 x");
    // The marker counts only at the very start; a line without it there comes back unchanged.
    EXPECT_EQ(convert_page_line("x,p4#12"), "x,p4#12");
    // A separator begins with a space and so is never taken for a page-number line.
    EXPECT_FALSE(is_page_line(convert_page_line("p4#1")));
}

TEST(CleanupPass, AgreesWithLiteralIndexWalksOnRandomLists)
{
    // Three of the thirteen entries are empty, so runs of blanks come up often, and page lines of
    // seven and eight code points sit on both sides of the short limit.
    const std::vector<std::string> pieces{"", "", "", "p4#", "p4#1", ",p4#12", "p4#1234", "p4#12345",
                                          ",p4#123", ",p4#1234", "a", " p4#1", "xyz"};
    // A fixed seed and plain remainders give the same lists on every run, so a failure can be
    // repeated.
    std::mt19937 random(20261215);
    for (int round = 0; round < 3000; ++round) {
        // Zero to eleven lines, so the empty list is tried too.
        std::vector<std::string> lines(random() % 12);
        LineList list;
        for (std::string& line : lines) {
            line = pieces[random() % pieces.size()];
            list.push_back(line);
        }
        cleanup_pass(list);
        // lines still holds the input, since only list was edited; it feeds the literal walk and
        // the failure message.
        ASSERT_EQ(list.to_vector(), testing::literal_pass(lines)) << "input: " << ::testing::PrintToString(lines);
    }
}

}  // namespace
}  // namespace velmora
