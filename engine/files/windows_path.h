// The form of a path that Windows' file functions take at any length.
#pragma once

#include <filesystem>
#include <string>

namespace velmora {

/// The path as given while its full form is short; past that, the full form
/// with the \\?\ prefix (\\?\UNC\server\share\… for a network path), which
/// the system takes at any length. A relative path, or one with "..", counts
/// by its full form.
[[nodiscard]] std::wstring system_path(const std::filesystem::path& file);

}  // namespace velmora
