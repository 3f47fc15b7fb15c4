// The writes of the safe floor, each flushed to the disk before it returns.
#pragma once

#include <cstddef>
#include <filesystem>

namespace velmora::bench {

enum class Opening { create_new, truncate_existing };

/// Writes the bytes to the file and flushes them; throws on any failure.
void write_flushed(const std::filesystem::path& file, const char* bytes, std::size_t size, Opening opening);

/// Flushes the folder's entries, so that a file created or removed in it stays so.
void flush_folder(const std::filesystem::path& folder);

}  // namespace velmora::bench
