// Substitution rule set A, as velmora-a links it.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace velmora
