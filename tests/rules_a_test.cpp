// Substitution rule set A, as velmora-a links it.
#include <gtest/gtest.h>

#include "failure_message.h"
#include "temp_dir.h"
#include "velmora/engine.h"

namespace velmora {
namespace {

const std::string kPrefix = " -----------------------------------#";

struct Substitution {
    const char* input;
    const char* prepared;
};

TEST(RuleSetA, ReplacesEveryOccurrenceInOnePass)
{
    const Substitution cases[] = {
        {"p#.ab", "p4#ab"},
        {"xp#.y", "xp4#y"},
        {"p#.p#.", "p4#p4#"},
        {"{,' a", "{,'a"},
        {"{,'  a", "{,' a"},  // one space survives a doubled one
        {"{,' {,' ", "{,'{,'"},
        {"p#.{,' x  ", "p4#{,'x"},
        {",8 x ,0", ",8 x ,0"},  // set B's patterns are not set A's
    };
    for (const Substitution& c : cases) EXPECT_EQ(prepare_line(c.input), c.prepared) << c.input;
}

TEST(RuleSetA, SubstitutedMarkerMakesAPageLine)
{
    LineList lines{"", prepare_line("p#.ab"), "", prepare_line("xp#.y")};
    cleanup_pass(lines);
    EXPECT_EQ(lines, LineList({kPrefix + "ab", "xp4#y"}));
}

// Under a single-byte guess "p" and "{" right after a byte outside ASCII
// may be the second byte of a double-byte character: refused, untouched.
TEST(RuleSetA, PatternRightAfterANonAsciiByteIsRefusedUnderASingleByteGuess)
{
    const std::string french = "Le caf\xE9 est tr\xE8s bon. L'\xE9l\xE8ve a \xE9t\xE9 tr\xE8s sage \xE0 l'\xE9" "cole.\r\n";
    for (const std::string line : {"caf\xE9p#.1\r\n", "caf\xE9{,' x\r\n"}) {
        const testing::TempDir dir;
        const auto file = dir / "book.brl";
        testing::write_bytes(file, french + french + line);
        EXPECT_NE(testing::failure_of(file).find("要替換的文字緊接在非 ASCII 位元組之後"), std::string::npos) << line;
        EXPECT_EQ(testing::read_bytes(file), french + french + line);
    }
}

}  // namespace
}  // namespace velmora
