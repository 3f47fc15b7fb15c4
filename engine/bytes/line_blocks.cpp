#include "bytes/line_blocks.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace velmora {

namespace {

// Whether a word of eight bytes holds a CR or an LF.
bool holds_line_break(std::uint64_t word)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    const auto zero_bytes = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
    return (zero_bytes(word ^ (kOnes * '\n')) | zero_bytes(word ^ (kOnes * '\r'))) != 0;
}

// Past the last line end in bytes[from, to), or 0 when there is none
// (a CR as the very last byte of all does not count).
std::size_t last_line_end(std::string_view bytes, std::size_t from, std::size_t to)
{
    std::size_t end = to;
    while (end != from) {
        // Eight bytes at a time over a long line; the last break is mostly a short line away.
        if (end - from >= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes.data() + end - 8, 8);
            if (!holds_line_break(word)) {
                end -= 8;
                continue;
            }
        }
        const char c = bytes[end - 1];
        if (c == '\n' || (c == '\r' && end != bytes.size())) return end;
        --end;
    }
    return 0;
}

}  // namespace

std::size_t whole_lines_end(std::string_view bytes, bool file_ends)
{
    if (file_ends) return bytes.size();
    return last_line_end(bytes, 0, bytes.size());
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
    searched_ = 0;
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
        // What was read before holds no line end but a CR at its very end, which may now count.
        const std::string_view read(buffer_.data(), filled_);
        const std::size_t end = ended_ ? filled_ : last_line_end(read, searched_, filled_);
        if (end != 0 || ended_) {
            if (end == 0) return std::nullopt;
            given_ = end;
            searched_ = 0;
            return LineBlock{std::string_view(buffer_.data(), end), buffer_offset_};
        }
        searched_ = filled_ == 0 ? 0 : filled_ - 1;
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

std::string ReadLineBlocks::first_bytes(std::size_t count)
{
    std::string head(count, '\0');
    std::size_t filled = 0;
    while (filled < count && !failed_) {
        const std::optional<std::size_t> moved = read_at_(filled, head.data() + filled, count - filled);
        if (!moved) failed_ = true;
        if (!moved || *moved == 0) break;
        filled += *moved;
    }
    head.resize(filled);
    return head;
}

std::string LineBlocks::first_bytes(std::size_t count)
{
    std::string head;
    rewind();
    while (head.size() < count) {
        const std::optional<LineBlock> block = next();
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
