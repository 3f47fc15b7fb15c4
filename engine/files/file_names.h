// A file's name as shown in messages.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

/// The path as valid UTF-8 text, for messages that end up in the window,
/// read as a file manager reads it: a name that is not UTF-8 (Big5 bytes
/// from an old archive) in the user's legacy encoding where that reads it
/// exactly, otherwise with each byte that is not UTF-8 written as \xA6.
[[nodiscard]] std::string display_name(const std::filesystem::path& file);

/// The same, with the legacy encoding given; none writes every such byte as \xA6.
[[nodiscard]] std::string display_name(const std::filesystem::path& file, const std::optional<std::string>& legacy);

/// The encoding names had on the user's desktop before UTF-8: the locale's
/// own where it is not UTF-8 (a Big5 locale), otherwise the one its language
/// used (Big5 for zh_TW); none where there is none (C, C.UTF-8).
[[nodiscard]] std::optional<std::string> legacy_name_encoding(std::string_view locale, std::string_view codeset);

}  // namespace velmora
