// Trailing white space, whatever the substitution table.
#include <gtest/gtest.h>

#include <random>

#include "rules/line_rules.h"
#include "rules/substitution_table.h"
#include "rules/text_lines.h"
#include "velmora/engine.h"

namespace velmora {
namespace {

TEST(LinePreparation, CutsEveryTrailingWhiteSpaceCharacter)
{
    // Each character of the set, as UTF-8, alone after the text.
    const std::vector<std::string> white{"\t", "\n", "\v", "\f", "\r", "\x1C", "\x1D", "\x1E", "\x1F", " ",
                                         "\xC2\x85", "\xC2\xA0", "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x8A",
                                         "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
                                         "\xE3\x80\x80"};
    for (const std::string& w : white) {
        EXPECT_EQ(prepare_line("ab" + w), "ab") << ::testing::PrintToString(w);
        EXPECT_EQ(prepare_line(w + "ab"), w + "ab") << "leading white space stays";
    }
}

TEST(LinePreparation, KeepsCharactersOutsideTheSet)
{
    // Zero-width space, Mongolian vowel separator, byte-order mark, a letter ending in 0x80 or 0xA0.
    for (const std::string tail : {"\xE2\x80\x8B", "\xE1\xA0\x8E", "\xEF\xBB\xBF", "\xE3\x80\x81", "\xC3\xA0"}) {
        EXPECT_EQ(prepare_line("ab" + tail), "ab" + tail) << ::testing::PrintToString(tail);
    }
}

TEST(LinePreparation, WhiteSpaceOnlyLineBecomesEmpty)
{
    EXPECT_EQ(prepare_line(" \t\xE3\x80\x80 \f\xC2\xA0"), "");
    EXPECT_EQ(prepare_line(""), "");
}

// Lines prepared through a text's pattern search come out as each prepared
// on its own: patterns at a line's start and end, cut off by trimming, in
// the first and last line, in runs of lines and in lines far apart.
TEST(LinePreparation, ThroughTheWholeTextAsLineByLine)
{
    std::vector<std::string> pieces{"x", "ab", " ", "\t", "\r\n", "\n", "\r", "\xE5\xAD\x97"};
    for (const Substitution& rule : build_substitutions()) {
        pieces.emplace_back(rule.pattern);
        pieces.emplace_back(rule.pattern.substr(0, rule.pattern.size() - 1));
        pieces.emplace_back(rule.pattern.substr(1));
    }
    std::mt19937 random(5);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        for (unsigned count = random() % 40; count != 0; --count) text += pieces[random() % pieces.size()];
        TextLinePreparer through_text(text);
        std::string scratch;
        std::string own_scratch;
        for_each_line(text, [&](std::string_view line) {
            const std::string expected(prepare_line_view(line, own_scratch));
            ASSERT_EQ(through_text.prepare(line, scratch), expected) << ::testing::PrintToString(text);
        });
    }
}

}  // namespace
}  // namespace velmora
