// The per-file operation: read, clean, rewrite in place.
#include <string>
#include <utility>
#include <variant>

#include "failure_messages.h"
#include "file_cleaning.h"
#include "files/file_failure.h"
#include "files/file_io.h"
#include "files/in_place_rewrite.h"
#include "refusal.h"
#include "velmora/engine.h"

namespace velmora {

namespace {

// What the job's steps did to the file, before anything is said of it.
struct Done {
    bool written = false;
    Rewritten copy_left;  // the copy of the original that stayed beside the rewritten file
};

// Why the job stopped: the file's content was refused, or the file layer failed.
using Stopped = std::variant<Refusal, FileFailure>;

// The job's steps. What stops them comes back as it is, to be worded where
// the file is named.
std::variant<Done, Stopped> clean_and_rewrite(const std::filesystem::path& path)
{
    // One read serves choosing the encoding and decoding, so what was chosen is what is decoded.
    OrFailure<FileContent> read = read_file(path, Expected::text);
    if (auto* failure = std::get_if<FileFailure>(&read)) return Stopped(std::move(*failure));
    const FileContent& original = std::get<FileContent>(read);
    OrRefusal<CleanedBytes> cleaned = clean_file_bytes(original.bytes, CleanupSettings::of_this_program());
    if (auto* refusal = std::get_if<Refusal>(&cleaned)) return Stopped(std::move(*refusal));
    const ByteBuffer& bytes = std::get<CleanedBytes>(cleaned).bytes;
    // A clean file is not written at all: its modification time stays.
    if (bytes == original.bytes) return Done{};
    OrFailure<Rewritten> rewritten = rewrite_file_in_place(path, original, bytes);
    if (auto* failure = std::get_if<FileFailure>(&rewritten)) return Stopped(std::move(*failure));
    return Done{true, std::get<Rewritten>(std::move(rewritten))};
}

}  // namespace

CleanupOutcome myDelBrlPgsl(const std::filesystem::path& path)
{
    const std::variant<Done, Stopped> done = clean_and_rewrite(path);
    if (const auto* stopped = std::get_if<Stopped>(&done)) {
        throw std::visit([&](const auto& why) { return failure_message(path, why); }, *stopped);
    }
    const Done& what = std::get<Done>(done);
    if (!what.written) return CleanupOutcome::unchanged();
    if (!what.copy_left) return CleanupOutcome::written(std::nullopt);
    std::string notice = cleaned_but_copy_left(path, *what.copy_left);
    return CleanupOutcome::written(KeptCopy{what.copy_left->name, std::move(notice)});
}

}  // namespace velmora
