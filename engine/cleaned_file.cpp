#include "cleaned_file.h"

#include <utility>

#include "failure_messages.h"

namespace velmora {

CleanupError stopped_message(const std::filesystem::path& file, const Stopped& stopped)
{
    return std::visit([&](const auto& why) { return failure_message(file, why); }, stopped);
}

std::variant<CleanedFile, Stopped> read_and_clean(const std::filesystem::path& file)
{
    // One read serves choosing the encoding and decoding, so what was chosen is what is decoded.
    OrFailure<FileContent> read = read_file(file, Expected::text);
    if (auto* failure = std::get_if<FileFailure>(&read)) return Stopped(std::move(*failure));
    FileContent& original = std::get<FileContent>(read);
    OrRefusal<CleanedBytes> cleaned = clean_file_bytes(original.bytes, CleanupSettings::of_this_program());
    if (auto* refusal = std::get_if<Refusal>(&cleaned)) return Stopped(std::move(*refusal));
    return CleanedFile{std::move(original), std::get<CleanedBytes>(std::move(cleaned))};
}

}  // namespace velmora
