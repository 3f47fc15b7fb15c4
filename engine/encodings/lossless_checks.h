// Guards that refuse a file rather than change bytes the rules did not touch.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "rules/substitution_table.h"
#include "encodings/text_codec.h"

namespace velmora {

/// For encodings whose codec is not one-to-one (duplicate codes, composing
/// code pages, escape sequences): encoding the decoded text must give back
/// exactly the bytes it came from. Throws CleanupError naming where they
/// part, and the encoding as `shown`.
void require_exact_round_trip(std::string_view text, std::string_view bytes, const std::string& encoding,
                              std::string_view shown, const std::filesystem::path& file);

// The two guards below are for a single-byte code page (`table`, named
// `shown` in messages) that is the only reading found: some multi-byte
// encoding not tried may still be the file's.

/// A white-space byte outside ASCII that trimming would cut right after
/// another byte outside ASCII may be the end of a character. Throws
/// CleanupError instead of cutting it.
[[nodiscard]] std::optional<std::size_t> first_cut_character(std::string_view bytes, const SingleByteTable& table);
void require_whole_characters_at_line_ends(std::string_view bytes, const SingleByteTable& table,
                                           std::string_view shown, const std::filesystem::path& file);

/// The second byte of a double-byte character is often an ASCII letter or
/// sign: a substitution whose first byte can be such a byte, and that would
/// match right after a byte outside ASCII, may begin inside a character.
/// Throws CleanupError instead of changing text that may not be there.
[[nodiscard]] std::optional<std::size_t> first_substitution_inside_character(std::string_view bytes,
                                                                           const SubstitutionTable& rules);
void require_substitutions_outside_characters(std::string_view bytes, const SubstitutionTable& rules,
                                              std::string_view shown, const std::filesystem::path& file);

}  // namespace velmora
