// A file's name as shown in messages.
#pragma once

#include <filesystem>
#include <string>

namespace velmora {

/// The path as valid UTF-8 text, for messages that end up in the window:
/// bytes of a name in another encoding show as U+FFFD instead of emptying the message.
[[nodiscard]] std::string display_name(const std::filesystem::path& file);

}  // namespace velmora
