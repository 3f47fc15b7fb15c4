// A file's bytes a block of whole lines at a time. The line walks go through
// a file this way, so that memory holds a block or two and the longest line,
// whatever the file's size; a file held in memory anyway is walked the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "bytes/byte_buffer.h"

namespace velmora {

/// Bytes read at a time, unless a line is longer.
inline constexpr std::size_t kLineBlockSize = 1024 * 1024;

struct LineBlock {
    std::string_view bytes;     // one or more whole lines, each with its line end (the file's last may have none)
    std::uint64_t offset = 0;   // of its first byte in the file
};

class LineBlocks {
public:
    virtual ~LineBlocks() = default;
    /// Goes back to the file's first byte.
    virtual void rewind() = 0;
    /// The next block; nothing after the last, or once reading failed (the
    /// source tells why). Valid until the next call.
    [[nodiscard]] virtual std::optional<LineBlock> next() = 0;
    /// The whole content, where it is held in memory anyway.
    [[nodiscard]] virtual std::optional<std::string_view> whole() const { return std::nullopt; }
    /// The file's first `count` bytes, or all of a shorter one, read apart
    /// from the blocks (the first line may be long).
    [[nodiscard]] virtual std::string first_bytes(std::size_t count);
};

/// How far the bytes, read from a file so far, hold whole lines: past the
/// last LF, or past the last CR that some other byte follows (one that ends
/// the bytes may be the first half of CR LF); all of them at the file's end.
[[nodiscard]] std::size_t whole_lines_end(std::string_view bytes, bool file_ends);

/// Reads at most `count` bytes at `offset` into `into`: how many, 0 at the
/// end; nothing when the read failed, which the reader keeps to tell.
using ReadAt = std::function<std::optional<std::size_t>(std::uint64_t offset, char* into, std::size_t count)>;

/// Blocks read through `read_at` into one buffer, which grows only for a
/// line longer than a block.
class ReadLineBlocks : public LineBlocks {
public:
    explicit ReadLineBlocks(ReadAt read_at, std::size_t block_size = kLineBlockSize);

    void rewind() override;
    [[nodiscard]] std::optional<LineBlock> next() override;
    [[nodiscard]] std::string first_bytes(std::size_t count) override;

private:
    ReadAt read_at_;
    std::size_t block_size_;
    ByteBuffer buffer_;
    std::uint64_t buffer_offset_ = 0;  // of the buffer's first byte in the file
    std::size_t filled_ = 0;
    std::size_t given_ = 0;  // the buffer's bytes up to here went out in the last block
    std::size_t searched_ = 0;  // the buffer holds no line end before this
    bool ended_ = false;     // the file's end was read
    bool failed_ = false;
};

/// Bytes in memory, a block at a time.
class BytesInMemory : public LineBlocks {
public:
    explicit BytesInMemory(std::string_view bytes, std::size_t block_size = kLineBlockSize);

    void rewind() override { reader_.rewind(); }
    [[nodiscard]] std::optional<LineBlock> next() override { return reader_.next(); }
    [[nodiscard]] std::optional<std::string_view> whole() const override { return bytes_; }
    [[nodiscard]] std::string first_bytes(std::size_t count) override { return std::string(bytes_.substr(0, count)); }

private:
    std::string_view bytes_;
    ReadLineBlocks reader_;
};

/// Every byte of the blocks, in memory, as far as they could be read (the source tells of a failure).
[[nodiscard]] ByteBuffer read_whole_blocks(LineBlocks& file);

}  // namespace velmora
