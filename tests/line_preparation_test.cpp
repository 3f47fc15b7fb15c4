// Trailing white space, whatever the substitution table.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace velmora
