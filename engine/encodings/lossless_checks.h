// Guards that refuse a file rather than change bytes the rules did not touch.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "rules/substitution_table.h"
#include "encodings/text_codec.h"

namespace velmora {

// The two guards below are for a single-byte code page (`table`) that is
// the only reading found: some multi-byte encoding not tried may still be
// the file's. Each gives the offset where the file must be refused.

/// A white-space byte outside ASCII that trimming would cut right after
/// another byte outside ASCII may be the end of a character.
[[nodiscard]] std::optional<std::size_t> first_cut_character(std::string_view bytes, const SingleByteTable& table);

/// The second byte of a double-byte character is often an ASCII letter or
/// sign: a substitution whose first byte can be such a byte, and that would
/// match right after a byte outside ASCII, may begin inside a character.
[[nodiscard]] std::optional<std::size_t> first_substitution_inside_character(std::string_view bytes,
                                                                           const SubstitutionTable& rules);
/// The same for one rule of the table.
[[nodiscard]] std::optional<std::size_t> first_substitution_inside_character(std::string_view bytes,
                                                                           const Substitution& rule);

}  // namespace velmora
