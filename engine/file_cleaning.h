// A file's bytes to its cleaned bytes: no file system, no path, no words for
// the user. What cannot be cleaned exactly comes back as a refusal. The bytes
// come a block of lines at a time and the cleaned bytes go out as they are
// made, so that memory does not grow with the file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bytes/byte_buffer.h"
#include "bytes/byte_sink.h"
#include "bytes/line_blocks.h"
#include "refusal.h"
#include "rules/substitution_table.h"
#include "velmora/engine.h"

namespace velmora {

/// What cleaning depends on besides the bytes.
struct CleanupSettings {
    const SubstitutionTable* substitutions = nullptr;
    // The double-byte code page that settles readings which clean differently
    // (the one the user's own programs read the file in); 0 for none.
    unsigned deciding_code_page = 0;

    /// This program's table, and this computer's deciding code page.
    [[nodiscard]] static CleanupSettings of_this_program();
};

/// What cleaning made of a file whose cleaned bytes went to an output.
struct CleanedReading {
    std::string encoding;  // what the bytes were read and are written in
    // The readings under which cleaning gives exactly these bytes: the one
    // that stood, or every plausible reading when they agreed.
    std::vector<std::string> agreeing;
    // The plausible readings disagreed, and the deciding code page, one of
    // them, decided: `encoding` is that one.
    bool decided_by_system = false;
    // What the rules changed, as the reading that wrote the bytes read the
    // file (of agreeing readings, the deciding code page's where it is one).
    ChangeReport changes{};
};

struct CleanedBytes {
    std::string encoding;  // what the bytes were read and are written in
    ByteBuffer bytes;      // the whole cleaned file
    // The readings under which cleaning gives exactly these bytes: the one
    // that stood, or every plausible reading when they agreed.
    std::vector<std::string> agreeing;
    // The plausible readings disagreed, and the deciding code page, one of
    // them, decided: `encoding` is that one.
    bool decided_by_system = false;
    // What the rules changed, as the reading that wrote the bytes read the
    // file (of agreeing readings, the deciding code page's where it is one).
    ChangeReport changes{};
};

/// Chooses the encoding, decodes, cleans and encodes the file's bytes; or
/// refuses them where that cannot be done without changing characters the
/// rules do not touch, or where the plausible readings of the bytes disagree
/// on what cleaning makes of them and the deciding code page is none of them.
/// Where a reading the blocks cannot be walked in (one decoded whole) is
/// among the choices, the whole file is read into memory first. A failure
/// to read the blocks is the source's to tell: the caller asks it before
/// it trusts what comes back.
[[nodiscard]] OrRefusal<CleanedReading> clean_file_blocks(LineBlocks& file, const CleanupSettings& settings,
                                                          ByteSink& out);

/// Cleans the file again in the reading that cleaning it chose, without
/// choosing again: `chosen` is what clean_file_blocks() gave for these very
/// bytes, and the output is the same.
[[nodiscard]] OrRefusal<CleanedReading> clean_file_blocks_again(LineBlocks& file, const CleanedReading& chosen,
                                                                const CleanupSettings& settings, ByteSink& out);

/// The same for bytes in memory.
[[nodiscard]] OrRefusal<CleanedBytes> clean_file_bytes(std::string_view bytes, const CleanupSettings& settings);

/// The same, walked `block_size` bytes of lines at a time, as a large file is.
[[nodiscard]] OrRefusal<CleanedBytes> clean_file_bytes_in_blocks(std::string_view bytes,
                                                                 const CleanupSettings& settings,
                                                                 std::size_t block_size);

}  // namespace velmora
