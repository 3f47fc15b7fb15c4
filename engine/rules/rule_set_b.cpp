// Substitution rule set B, carried by velmora-b.
#include "rules/substitution_table.h"
#include "velmora/engine.h"

namespace velmora {

namespace {
// The second rule sees what the first left: "a,8 ,0" becomes "a,8,0", so " ,0" no longer matches.
constexpr SubstitutionTable kRuleSetB{{
    {",8 ", ",8"},
    {" ,0", ",0"},
}};
// In-place substitution would otherwise overwrite text it has yet to read.
static_assert(never_grows(kRuleSetB));
}  // namespace

const SubstitutionTable& build_substitutions() { return kRuleSetB; }

std::string_view this_program_name() { return "velmora-b"; }

std::array<RuleText, 2> this_program_rules()
{
    return {{{kRuleSetB[0].pattern, kRuleSetB[0].replacement},
             {kRuleSetB[1].pattern, kRuleSetB[1].replacement}}};
}

}  // namespace velmora
