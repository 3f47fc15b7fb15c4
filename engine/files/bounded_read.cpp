#include "files/bounded_read.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace velmora {

namespace {

using namespace std::string_view_literals;

// UTF-16 and UTF-32 text holds NUL bytes in nearly every character; UTF-32LE's
// mark begins with UTF-16LE's.
constexpr std::array kWideMarks{"\xFF\xFE"sv, "\xFE\xFF"sv, "\0\0\xFE\xFF"sv};

// Reads into data[from, to) until it is full or the file ends: the new end,
// or the system's words when a read fails.
std::variant<std::size_t, SystemErrorText> fill(char* data, std::size_t from, std::size_t to,
                                                const ReadSome& read_some)
{
    while (from < to) {
        const std::variant<std::size_t, SystemErrorText> count = read_some(data + from, to - from);
        if (const auto* error = std::get_if<SystemErrorText>(&count)) return *error;
        if (std::get<std::size_t>(count) == 0) break;
        from += std::get<std::size_t>(count);
    }
    return from;
}

}  // namespace

std::optional<FileFailure> binary_start(std::string_view first_block)
{
    for (const std::string_view mark : kWideMarks) {
        if (first_block.starts_with(mark)) return std::nullopt;
    }
    if (const std::size_t nul = first_block.find('\0'); nul != std::string_view::npos) {
        return FileFailure{.what = FileFailure::What::not_text, .at = nul};
    }
    return std::nullopt;
}

namespace {

// Fills bytes[from, to) and cuts the buffer where the file ended; the failure when a read fails.
std::optional<FileFailure> fill_to(ByteBuffer& bytes, std::size_t from, std::size_t to, const ReadSome& read_some)
{
    const std::variant<std::size_t, SystemErrorText> end = fill(bytes.data(), from, to, read_some);
    if (const auto* error = std::get_if<SystemErrorText>(&end)) {
        return FileFailure{.what = FileFailure::What::cannot_read, .reason = *error};
    }
    bytes.resize(std::get<std::size_t>(end));
    return std::nullopt;
}

// Reads a file that was `size` bytes long when opened: at most size + 1 bytes.
OrFailure<ByteBuffer> read_bounded(std::uint64_t size, Expected expected, const ReadSome& read_some)
{
    // One byte past the size tells a file that grew, without reading on until memory runs out.
    const std::size_t most = static_cast<std::size_t>(size) + 1;
    const std::size_t first_block = std::min(kFirstBlock, most);
    ByteBuffer bytes(first_block, '\0');
    if (std::optional<FileFailure> failure = fill_to(bytes, 0, first_block, read_some)) return *std::move(failure);
    if (expected == Expected::text) {
        if (std::optional<FileFailure> failure = binary_start(bytes)) return *std::move(failure);
    }
    if (bytes.size() < first_block) return bytes;  // the file ended within the first block

    bytes.resize(most);
    if (std::optional<FileFailure> failure = fill_to(bytes, first_block, most, read_some)) return *std::move(failure);
    return bytes;
}

// What was read, unless the file changed meanwhile or the read ended short.
OrFailure<FileContent> whole_read(const FileIdentity& before, const OrFailure<FileIdentity>& after, ByteBuffer bytes)
{
    if (const auto* failure = std::get_if<FileFailure>(&after)) return *failure;
    // A save by another program while we read would leave a mix of old and new.
    if (std::get<FileIdentity>(after) != before || bytes.size() > before.size) {
        return FileFailure{.what = FileFailure::What::changed_by_another_program};
    }
    if (bytes.size() < before.size) {
        return FileFailure{.what = FileFailure::What::read_ended_early, .at = bytes.size(), .size = before.size};
    }
    return FileContent{std::move(bytes), before};
}

}  // namespace

OrFailure<FileContent> read_whole(const Status& status, Expected expected, const ReadSome& read_some)
{
    const OrFailure<FileIdentity> before = status();
    if (const auto* failure = std::get_if<FileFailure>(&before)) return *failure;
    const FileIdentity& identity = std::get<FileIdentity>(before);
    OrFailure<ByteBuffer> bytes = read_bounded(identity.size, expected, read_some);
    if (auto* failure = std::get_if<FileFailure>(&bytes)) return std::move(*failure);
    return whole_read(identity, status(), std::get<ByteBuffer>(std::move(bytes)));
}

}  // namespace velmora
