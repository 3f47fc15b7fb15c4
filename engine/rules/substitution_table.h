// The per-line text substitutions; each program links exactly one table.
#pragma once

#include <array>
#include <string_view>

namespace velmora {

struct Substitution {
    std::string_view pattern;
    std::string_view replacement;
};

using SubstitutionTable = std::array<Substitution, 2>;

/// Lines are prepared in place, which needs replacements no longer than their patterns.
constexpr bool never_grows(const SubstitutionTable& table)
{
    for (const Substitution& rule : table) {
        if (rule.pattern.empty() || rule.replacement.size() > rule.pattern.size()) return false;
    }
    return true;
}

/// The table this program was built with.
const SubstitutionTable& build_substitutions();

}  // namespace velmora
