// A file read through and cleaned, nothing written yet: the first two steps
// of the per-file operation, shared by the rewrite and its preview. The
// cleaned bytes are counted and digested as they come, and kept only while
// they are few.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <variant>

#include "file_cleaning.h"
#include "files/file_blocks.h"
#include "files/file_failure.h"
#include "files/file_io.h"
#include "refusal.h"
#include "velmora/engine.h"

namespace velmora {

/// Why a step on a file stopped: its content was refused, or the file layer failed.
using Stopped = std::variant<Refusal, FileFailure>;

/// What the user is told of it, naming the file.
[[nodiscard]] CleanupError stopped_message(const std::filesystem::path& file, const Stopped& stopped);

/// Cleaned bytes up to this many are kept from the walk that checks the
/// file, so that writing them needs no second walk.
inline constexpr std::size_t kKeptCleanedBytes = 16 * 1024 * 1024;

struct CleanedFile {
    // The file as read, still open: on Windows other programs cannot write to it.
    std::unique_ptr<ReadableFile> opened;
    std::unique_ptr<FileBlocks> blocks;
    std::uint64_t digest = 0;  // of its bytes
    CleanedReading cleaned;
    std::uint64_t cleaned_size = 0;
    std::uint64_t cleaned_digest = 0;
    std::optional<ByteBuffer> kept;  // the cleaned bytes, where there were few enough
    std::unique_ptr<ScratchFile> spilled;  // else all of them, where a scratch file could take them

    [[nodiscard]] const FileIdentity& identity() const { return blocks->identity(); }
    /// Cleaning changes the file's bytes: it is to be written.
    [[nodiscard]] bool changes_bytes() const { return cleaned_size != identity().size || cleaned_digest != digest; }
    /// Closes the file, for it to be opened for writing.
    void close()
    {
        blocks.reset();
        opened.reset();
    }
};

/// What of the cleaned bytes is kept, and the blocks the file is read in.
struct Keeping {
    std::size_t in_memory = 0;  // at most this many bytes
    bool spill = false;         // more go to a scratch file beside the file, where one can be made
    std::size_t block_size = kLineBlockSize;
};

/// Reads the file through and cleans its content with this program's settings.
[[nodiscard]] std::variant<CleanedFile, Stopped> read_and_clean(const std::filesystem::path& file, Keeping keeping);

}  // namespace velmora
