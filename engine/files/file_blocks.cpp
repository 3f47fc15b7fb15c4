/*
 * Walks a file through a line reader whose reads all come back to read_at here, which bounds them
 * by the size in the identity and records what went wrong. A pass that reaches the end compares
 * the identity and the digest with what was held before, and rewind starts another pass.
 * open_to_read_in_blocks supplies the open file and the identity that such a walk is built from.
 */
#include "files/file_blocks.h"

#include <algorithm>
#include <string>
#include <utility>

#include "files/bounded_read.h"

namespace velmora {

// The reader calls back through `this`, so a copy or move of this object would still read through
// the old one; `file` must outlive it.
FileBlocks::FileBlocks(ReadableFile& file, const FileIdentity& identity, std::size_t block_size)
    : file_(&file), identity_(identity),
      reader_([this](std::uint64_t offset, char* into, std::size_t count) { return read_at(offset, into, count); },
              block_size)
{
}

// failure_ and digest_ outlast a rewind: a failed walk stays failed, and the next pass has a
// digest to match.
void FileBlocks::rewind()
{
    reader_.rewind();
    passing_ = Digest();
}

std::optional<LineBlock> FileBlocks::next()
{
    if (failure_) return std::nullopt;
    std::optional<LineBlock> block = reader_.next();
    // read_at may have failed during the call above; without this second look an empty result
    // could pass for the end.
    if (failure_) return std::nullopt;
    if (block) {
        passing_.add(block->bytes);
        return block;
    }
    // The end: the file is what it was when opened, and holds what it held before.
    FileIdentity now;
    if (const std::optional<SystemError> error = file_->identity(now)) {
        fail(FileFailure{.what = FileFailure::What::cannot_query, .reason = describe(*error)});
        return std::nullopt;
    }
    // The first full pass has no digest to match; later ones do, which catches changed bytes under
    // an unchanged size and time.
    if (now != identity_ || (digest_ && *digest_ != passing_.value())) {
        fail(FileFailure{.what = FileFailure::What::changed_by_another_program});
        return std::nullopt;
    }
    digest_ = passing_.value();
    return std::nullopt;
}

void FileBlocks::fail(FileFailure failure)
{
    if (!failure_) failure_ = std::move(failure);
}

FileFailure FileBlocks::ended_early(std::uint64_t at)
{
    FileIdentity now;
    // When this query fails too, its error is dropped and the early end is reported.
    if (!file_->identity(now) && now != identity_) return FileFailure{.what = FileFailure::What::changed_by_another_program};
    return FileFailure{.what = FileFailure::What::read_ended_early, .at = static_cast<std::size_t>(at), .size = identity_.size};
}

std::optional<std::size_t> FileBlocks::read_at(std::uint64_t offset, char* into, std::size_t count)
{
    // One byte past the size tells a file that grew, without reading on.
    const std::uint64_t most = identity_.size + 1;
    if (offset >= most) return 0;
    // With a size of 100, 64 bytes asked for at offset 96 become 5: moving 4 is fine, moving 5
    // shows growth.
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, most - offset));
    std::size_t moved = 0;
    if (const std::optional<SystemError> error = file_->read_at(offset, into, count, moved)) {
        fail(FileFailure{.what = FileFailure::What::cannot_read, .reason = describe(*error)});
        return std::nullopt;
    }
    if (offset + moved > identity_.size) {
        fail(FileFailure{.what = FileFailure::What::changed_by_another_program});
        return std::nullopt;
    }
    // At the size itself, zero bytes are the ordinary end.
    if (moved == 0 && offset < identity_.size) {
        fail(ended_early(offset));
        return std::nullopt;
    }
    return moved;
}

OrFailure<OpenedForReading> open_to_read_in_blocks(const std::filesystem::path& path, Expected expected)
{
    OrFailure<std::unique_ptr<ReadableFile>> opened = open_for_reading(path);
    if (auto* failure = std::get_if<FileFailure>(&opened)) return std::move(*failure);
    OpenedForReading read{std::get<std::unique_ptr<ReadableFile>>(std::move(opened)), {}};
    if (const std::optional<SystemError> error = read.file->identity(read.identity)) {
        return FileFailure{.what = FileFailure::What::cannot_query, .reason = describe(*error)};
    }
    if (expected == Expected::text) {
        // The first block is looked at before the rest is read.
        std::string first(static_cast<std::size_t>(std::min<std::uint64_t>(kFirstBlock, read.identity.size)), '\0');
        std::size_t filled = 0;
        // A read may move fewer bytes than asked, so this goes on until the block is full.
        while (filled < first.size()) {
            std::size_t moved = 0;
            if (const std::optional<SystemError> error = read.file->read_at(filled, first.data() + filled, first.size() - filled, moved)) {
                return FileFailure{.what = FileFailure::What::cannot_read, .reason = describe(*error)};
            }
            if (moved == 0) break;  // ended early: the walk says so
            filled += moved;
        }
        // Cuts off the unfilled zero bytes, which binary_start would take for NULs in the file.
        first.resize(filled);
        if (std::optional<FileFailure> failure = binary_start(first)) return *std::move(failure);
    }
    return read;
}

}  // namespace velmora
