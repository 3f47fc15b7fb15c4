// The per-file operation: read, clean, rewrite in place.
#include <new>

#include "failure_messages.h"
#include "file_cleaning.h"
#include "file_io.h"
#include "in_place_rewrite.h"
#include "velmora/engine.h"

namespace velmora {

void myDelBrlPgsl(const std::filesystem::path& path)
{
    try {
        // One read serves choosing the encoding and decoding, so what was chosen is what is decoded.
        const FileContent original = read_file(path, Expected::text);
        const CleanedBytes cleaned = clean_file_bytes(original.bytes, path);
        // A clean file is not written at all: its modification time stays.
        if (cleaned.bytes == original.bytes) return;
        rewrite_file_in_place(path, original, cleaned.bytes);
    } catch (const std::bad_alloc&) {
        // The whole file and its cleaned form are held in memory: the user is
        // told which file was too large, not the library's name for it.
        throw too_large_for_memory(path);
    }
}

}  // namespace velmora
