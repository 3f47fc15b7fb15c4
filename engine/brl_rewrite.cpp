// The per-file operation: read, clean, rewrite in place.
#include <variant>

#include "failure_messages.h"
#include "file_cleaning.h"
#include "files/file_io.h"
#include "files/in_place_rewrite.h"
#include "velmora/engine.h"

namespace velmora {

CleanupOutcome myDelBrlPgsl(const std::filesystem::path& path)
{
    // One read serves choosing the encoding and decoding, so what was chosen is what is decoded.
    const FileContent original = read_file(path, Expected::text);
    OrRefusal<CleanedBytes> cleaned = clean_file_bytes(original.bytes, CleanupSettings::of_this_program());
    if (const auto* refusal = std::get_if<Refusal>(&cleaned)) throw failure_message(path, *refusal);
    const ByteBuffer& bytes = std::get<CleanedBytes>(cleaned).bytes;
    // A clean file is not written at all: its modification time stays.
    if (bytes == original.bytes) return CleanupOutcome::unchanged();
    return CleanupOutcome::written(rewrite_file_in_place(path, original, bytes));
}

}  // namespace velmora
