// Substitution rule set B, carried by velmora-b.
#include "rules/substitution_table.h"

namespace velmora {

namespace {
constexpr SubstitutionTable kRuleSetB{{
    {",8 ", ",8"},
    {" ,0", ",0"},
}};
static_assert(never_grows(kRuleSetB));
}  // namespace

const SubstitutionTable& build_substitutions() { return kRuleSetB; }

}  // namespace velmora
