// Substitution rule set B, as velmora-b links it.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "mostly_ascii.h"
#include "temp_dir.h"
#include "velmora/engine.h"

namespace velmora {
namespace {

struct Substitution {
    const char* input;
    const char* prepared;
};

TEST(RuleSetB, ReplacesEveryOccurrenceInOnePass)
{
    const Substitution cases[] = {
        {",8 ,0", ",8,0"},
        {"a  ,0", "a ,0"},  // one space survives a doubled one
        {"x,8 ", "x,8"},    // the trailing space is cut before rule 1 sees it
        {",8 a,8 b", ",8a,8b"},
        {",8  ,0", ",8,0"},  // rule 2 works on what rule 1 left
        {"p#.ab", "p#.ab"},  // set A's patterns are not set B's
        {"{,' a", "{,' a"},
    };
    for (const Substitution& c : cases) EXPECT_EQ(prepare_line(c.input), c.prepared) << c.input;
}

// ",8 " and " ,0" begin with bytes no double-byte character ends in: every
// reading of mostly-ASCII Big5 sees them where they stand.
TEST(RuleSetB, AppliesAfterChineseInAFileOfWeakGuess)
{
    const std::string ascii = testing::mostly_ascii_lines();
    const testing::TempDir dir;
    const auto file = dir / "book.brl";
    testing::write_bytes(file, ascii + "\xA4\xA4,8 y \xA4\xA4 ,0\r\n");  // 中,8 y 中 ,0 in Big5
    myDelBrlPgsl(file);
    EXPECT_EQ(testing::read_bytes(file), ascii + "\xA4\xA4,8y \xA4\xA4,0\r\n");
}

// Latin-1 read by a single-byte guess: a pattern that begins with a space or
// a comma cannot begin inside a character, so it applies after any byte.
TEST(RuleSetB, AppliesRightAfterALatin1Letter)
{
    const std::string french = "Le caf\xE9 est tr\xE8s bon. L'\xE9l\xE8ve a \xE9t\xE9 tr\xE8s sage \xE0 l'\xE9" "cole.\r\n";
    const testing::TempDir dir;
    const auto file = dir / "book.brl";
    testing::write_bytes(file, french + french + "Caf\xE9 ,0\r\nth\xE9,8 x\r\n");
    const CleanupOutcome outcome = myDelBrlPgsl(file);
    EXPECT_EQ(testing::read_bytes(file), french + french + "Caf\xE9,0\r\nth\xE9,8x\r\n");
    // Each rule's replacements counted, the lines shown as the user reads them.
    EXPECT_EQ(outcome.changes.substitutions, (std::array<std::size_t, 2>{1, 1}));
    EXPECT_EQ(outcome.changes.lines, (std::vector<ChangedLine>{{3, "Caf\xC3\xA9 ,0", "Caf\xC3\xA9,0"},
                                                                {4, "th\xC3\xA9,8 x", "th\xC3\xA9,8x"}}));
}

}  // namespace
}  // namespace velmora
