// A file's name as shown in messages.
#pragma once

#include <filesystem>
#include <string>

namespace velmora {

/// The path as UTF-8 text, for messages that end up in the window.
[[nodiscard]] inline std::string display_name(const std::filesystem::path& file)
{
    const std::u8string name = file.u8string();
    return std::string(name.begin(), name.end());
}

}  // namespace velmora
