#include "files/bounded_read.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "failure_messages.h"

namespace velmora {

namespace {

using namespace std::string_view_literals;

// Enough to tell text from an image, a video or a document at once.
constexpr std::size_t kFirstBlock = 64 * 1024;

// UTF-16 and UTF-32 text holds NUL bytes in nearly every character; UTF-32LE's
// mark begins with UTF-16LE's.
constexpr std::array kWideMarks{"\xFF\xFE"sv, "\xFE\xFF"sv, "\0\0\xFE\xFF"sv};

// Reads into data[from, to) until it is full or the file ends; returns the new end.
std::size_t fill(char* data, std::size_t from, std::size_t to, const ReadSome& read_some)
{
    while (from < to) {
        const std::size_t count = read_some(data + from, to - from);
        if (count == 0) break;
        from += count;
    }
    return from;
}

void refuse_binary_start(std::string_view first_block, const std::filesystem::path& file)
{
    for (const std::string_view mark : kWideMarks) {
        if (first_block.starts_with(mark)) return;
    }
    if (const std::size_t nul = first_block.find('\0'); nul != std::string_view::npos) {
        throw not_a_text_file(file, nul);
    }
}

}  // namespace

ByteBuffer read_bounded(const std::filesystem::path& file, std::uint64_t size, Expected expected,
                        const ReadSome& read_some)
{
    // One byte past the size tells a file that grew, without reading on until memory runs out.
    const std::size_t most = static_cast<std::size_t>(size) + 1;
    const std::size_t first_block = std::min(kFirstBlock, most);
    ByteBuffer bytes(first_block, '\0');
    bytes.resize(fill(bytes.data(), 0, first_block, read_some));
    if (expected == Expected::text) refuse_binary_start(bytes, file);
    if (bytes.size() < first_block) return bytes;  // the file ended within the first block

    bytes.resize(most);
    bytes.resize(fill(bytes.data(), first_block, most, read_some));
    return bytes;
}

void require_whole_read(const std::filesystem::path& file, const FileIdentity& before, const FileIdentity& after,
                        std::size_t count)
{
    // A save by another program while we read would leave a mix of old and new.
    if (after != before || count > before.size) throw changed_by_another_program(file);
    if (count < before.size) throw read_ended_early(file, count, before.size);
}

}  // namespace velmora
