// A file read a block of lines at a time, as the clean-up walks it: from the
// start as often as the walk asks, never past the size it had when it was
// opened plus one byte, and every time checked to hold the same bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "bytes/digest.h"
#include "bytes/line_blocks.h"
#include "files/file_failure.h"
#include "files/file_io.h"

namespace velmora {

class FileBlocks : public LineBlocks {
public:
    /// Reads through `file`, whose identity was `identity` when opened.
    FileBlocks(ReadableFile& file, const FileIdentity& identity, std::size_t block_size = kLineBlockSize);

    void rewind() override;
    [[nodiscard]] std::optional<LineBlock> next() override;
    [[nodiscard]] std::string first_bytes(std::size_t count) override { return reader_.first_bytes(count); }

    /// Why reading stopped before the end, if it did: the file could not be
    /// read, or another program lengthened, shortened or saved it meanwhile.
    [[nodiscard]] const std::optional<FileFailure>& failure() const { return failure_; }
    [[nodiscard]] const FileIdentity& identity() const { return identity_; }
    /// The digest of all its bytes, once they were read to the end.
    [[nodiscard]] std::optional<std::uint64_t> digest() const { return digest_; }

private:
    std::optional<std::size_t> read_at(std::uint64_t offset, char* into, std::size_t count);
    void fail(FileFailure failure);
    // A read that ended short of the size: the file was shortened, or the read failed.
    FileFailure ended_early(std::uint64_t at);

    ReadableFile* file_;
    FileIdentity identity_;
    ReadLineBlocks reader_;
    Digest passing_;  // of the bytes given since the last rewind
    std::optional<std::uint64_t> digest_;
    std::optional<FileFailure> failure_;
};

/// Opens the file for reading, its identity taken; refused when it cannot be
/// opened or asked, or, where text is expected, its first block is no text.
struct OpenedForReading {
    std::unique_ptr<ReadableFile> file;
    FileIdentity identity;
};
[[nodiscard]] OrFailure<OpenedForReading> open_to_read_in_blocks(const std::filesystem::path& path, Expected expected);

}  // namespace velmora
