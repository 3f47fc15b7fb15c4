#include "bytes/line_blocks.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace velmora {

std::size_t whole_lines_end(std::string_view bytes, bool file_ends)
{
    if (file_ends || bytes.empty()) return bytes.size();
    // From the end back: the last line break is mostly a short line away.
    for (std::size_t end = bytes.size(); end != 0; --end) {
        const char c = bytes[end - 1];
        if (c == '\n' || (c == '\r' && end != bytes.size())) return end;
    }
    return 0;
}

ReadLineBlocks::ReadLineBlocks(ReadAt read_at, std::size_t block_size)
    : read_at_(std::move(read_at)), block_size_(std::max<std::size_t>(block_size, 1))
{
}

void ReadLineBlocks::rewind()
{
    buffer_offset_ = 0;
    filled_ = 0;
    given_ = 0;
    ended_ = false;
}

std::optional<LineBlock> ReadLineBlocks::next()
{
    if (failed_) return std::nullopt;
    // What the last block left over is a line begun: it goes first.
    if (given_ != 0) {
        std::memmove(buffer_.data(), buffer_.data() + given_, filled_ - given_);
        buffer_offset_ += given_;
        filled_ -= given_;
        given_ = 0;
    }
    if (buffer_.size() < block_size_) buffer_.resize(block_size_);
    for (;;) {
        while (!ended_ && filled_ < buffer_.size()) {
            const std::optional<std::size_t> moved =
                read_at_(buffer_offset_ + filled_, buffer_.data() + filled_, buffer_.size() - filled_);
            if (!moved) {
                failed_ = true;
                return std::nullopt;
            }
            if (*moved == 0) ended_ = true;
            filled_ += *moved;
        }
        const std::size_t end = whole_lines_end(std::string_view(buffer_.data(), filled_), ended_);
        if (end != 0 || ended_) {
            if (end == 0) return std::nullopt;
            given_ = end;
            return LineBlock{std::string_view(buffer_.data(), end), buffer_offset_};
        }
        buffer_.resize(buffer_.size() * 2);  // a line longer than the buffer
    }
}

BytesInMemory::BytesInMemory(std::string_view bytes, std::size_t block_size)
    : bytes_(bytes),
      reader_(
          [bytes](std::uint64_t offset, char* into, std::size_t count) -> std::optional<std::size_t> {
              if (offset >= bytes.size()) return 0;
              const std::size_t moved = std::min<std::size_t>(count, bytes.size() - static_cast<std::size_t>(offset));
              std::memcpy(into, bytes.data() + offset, moved);
              return moved;
          },
          block_size)
{
}

std::string first_bytes(LineBlocks& file, std::size_t count)
{
    std::string head;
    file.rewind();
    while (head.size() < count) {
        const std::optional<LineBlock> block = file.next();
        if (!block) break;
        head.append(block->bytes.substr(0, count - head.size()));
    }
    return head;
}

ByteBuffer read_whole_blocks(LineBlocks& file)
{
    ByteBuffer all;
    file.rewind();
    while (const std::optional<LineBlock> block = file.next()) all.append(block->bytes);
    return all;
}

}  // namespace velmora
