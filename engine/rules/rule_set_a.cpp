// Substitution rule set A, carried by velmora-a.
#include "rules/substitution_table.h"
#include "velmora/engine.h"

namespace velmora {

namespace {
// Applied in this order, before page markers are looked for: "p#.12" becomes "p4#12" and then
// counts as a page-number line.
constexpr SubstitutionTable kRuleSetA{{
    {"p#.", "p4#"},
    {"{,' ", "{,'"},
}};
// A longer replacement would overwrite text not yet read.
static_assert(never_grows(kRuleSetA));
}  // namespace

const SubstitutionTable& build_substitutions() { return kRuleSetA; }

std::string_view this_program_name() { return "velmora-a"; }

std::array<RuleText, 2> this_program_rules()
{
    return {{{kRuleSetA[0].pattern, kRuleSetA[0].replacement},
             {kRuleSetA[1].pattern, kRuleSetA[1].replacement}}};
}

}  // namespace velmora
