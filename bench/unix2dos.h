// unix2dos, the tool that only changes line endings, for comparison.
#pragma once

#include <filesystem>
#include <string>

namespace velmora::bench {

/// Why unix2dos cannot be compared here; empty when it can.
[[nodiscard]] std::string why_no_unix2dos();

/// Converts the file to CR LF line endings in place.
void unix2dos(const std::filesystem::path& file);

}  // namespace velmora::bench
