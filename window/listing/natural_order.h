// The order file managers list names in, for the files found in a folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace velmora {

/// The name as code points: UTF-16 on Windows, UTF-8 elsewhere, where a byte
/// that is not UTF-8 becomes U+DC80 to U+DCFF so that every name has a place.
[[nodiscard]] std::u32string name_code_points(const std::filesystem::path& name);

/// True when `a` comes before `b`: runs of digits (ASCII or full-width)
/// compared as numbers (第2課 before 第10課), letters whatever their case;
/// names equal under both are ordered by their code points. A strict weak
/// ordering, so that sorting by it gives one order whatever order it starts from.
[[nodiscard]] bool comes_before(std::u32string_view a, std::u32string_view b);

}  // namespace velmora
