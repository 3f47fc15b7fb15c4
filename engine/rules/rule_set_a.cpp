// Substitution rule set A, carried by velmora-a.
#include "rules/substitution_table.h"

namespace velmora {

namespace {
constexpr SubstitutionTable kRuleSetA{{
    {"p#.", "p4#"},
    {"{,' ", "{,'"},
}};
static_assert(never_grows(kRuleSetA));
}  // namespace

const SubstitutionTable& build_substitutions() { return kRuleSetA; }

}  // namespace velmora
