// The per-file operation: read, clean, rewrite in place.
#include "file_cleaning.h"
#include "files/file_io.h"
#include "files/in_place_rewrite.h"
#include "velmora/engine.h"

namespace velmora {

CleanupOutcome myDelBrlPgsl(const std::filesystem::path& path)
{
    // One read serves choosing the encoding and decoding, so what was chosen is what is decoded.
    const FileContent original = read_file(path, Expected::text);
    const CleanedBytes cleaned = clean_file_bytes(original.bytes, path);
    // A clean file is not written at all: its modification time stays.
    if (cleaned.bytes == original.bytes) return CleanupOutcome::unchanged();
    return CleanupOutcome::written(rewrite_file_in_place(path, original, cleaned.bytes));
}

}  // namespace velmora
