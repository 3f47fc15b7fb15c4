// Putting new content over a file a block at a time, with memory that does
// not grow with the file: the new content is made again from a copy of the
// original, which lies beside the file, flushed, before any byte of it changes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "bytes/byte_sink.h"
#include "bytes/line_blocks.h"
#include "files/file_failure.h"
#include "files/file_io.h"

namespace velmora {

/// What a read of the whole file saw, and what its new content is to be.
struct StreamedRewrite {
    FileIdentity read;                  // the file's identity when it was read
    std::uint64_t read_digest = 0;      // of its bytes then
    std::uint64_t new_size = 0;         // of the new content
    std::uint64_t new_digest = 0;       // of the new content's bytes
    std::size_t block_size = kLineBlockSize;  // the copy is read in
};

/// Writes the new content to `out`, made from `original` (the original
/// bytes, read from their copy). What it writes must be what was promised:
/// anything else is put right by restoring the original.
using MakeNewContent = std::function<void(LineBlocks& original, ByteSink& out)>;

/// Where the new content comes from: bytes kept in memory, a scratch file
/// that holds them, or else made again from the original.
struct NewContent {
    std::optional<std::string_view> bytes;
    ScratchFile* scratch = nullptr;
    MakeNewContent make;
};

/// Overwrites the file in place with the content `make` writes: the same file
/// keeps its owner, permissions, hard links and link targets. First the
/// system copies the file beside itself, flushed; the copy must hold the
/// bytes that were read and the file must have the identity it had, or the
/// rewrite is refused with nothing written. If writing fails, the original
/// bytes are put back from the copy. On any failure, says what the file
/// holds and names any copy that stays; once rewritten, names the copy when
/// only it could not be removed from beside the file.
[[nodiscard]] OrFailure<Rewritten> rewrite_file_streamed(const std::filesystem::path& file,
                                                         const StreamedRewrite& rewrite, const NewContent& content);

}  // namespace velmora
