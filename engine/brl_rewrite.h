// The per-file operation with the sizes it walks a file in, for tests that
// take a small file through the paths a large one takes.
#pragma once

#include <cstddef>
#include <filesystem>

#include "bytes/line_blocks.h"
#include "cleaned_file.h"
#include "velmora/engine.h"

namespace velmora {

struct WalkSizes {
    std::size_t kept_cleaned_bytes = kKeptCleanedBytes;  // more go to a scratch file, or are made again from the copy
    std::size_t block_size = kLineBlockSize;
    bool scratch = true;  // false: made again from the copy
};

/// myDelBrlPgsl, walking the file in these sizes.
CleanupOutcome clean_and_rewrite_in(const std::filesystem::path& path, const KeepOriginal& keep, WalkSizes sizes);

}  // namespace velmora
