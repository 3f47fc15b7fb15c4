// Whole-file reads and the in-place rewrite of a user's file. Every system
// call made here goes through the fault seam (file_call_seam.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_failure.h"
#include "bytes/byte_buffer.h"
#include "files/system_failure.h"

namespace velmora {

/// What tells the file that was read from any other: if any of it differs
/// when the file is about to be written, another program has been at it.
struct FileIdentity {
    std::uint64_t volume = 0;    // device; volume serial number on Windows
    std::uint64_t index = 0;     // inode; file index on Windows
    std::uint64_t size = 0;
    std::int64_t modified = 0;   // last write, in the system's finest unit

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

/// A file's bytes and the identity of the file they were read from.
struct FileContent {
    ByteBuffer bytes;
    FileIdentity identity;
};

/// What a read looks for in the first block before it reads the rest.
enum class Expected {
    any_bytes,
    text,  // no NUL byte, unless the file begins with a UTF-16 or UTF-32 byte-order mark
};

/// Reads the whole file, never more than the size it had when opened plus
/// one byte, so that a file that grows meanwhile is refused as changed.
/// Refuses when it cannot be opened or read, or is no text where text is
/// expected. On Windows other programs cannot write to it meanwhile.
[[nodiscard]] OrFailure<FileContent> read_file(const std::filesystem::path& file,
                                               Expected expected = Expected::any_bytes);

/// Whether the path names an existing regular file, following links (see
/// is_existing_regular_file); refused when the system cannot tell.
[[nodiscard]] OrFailure<bool> existing_regular_file(const std::filesystem::path& path);

/// A failed system call's error: errno, or GetLastError() on Windows.
struct SystemError {
    unsigned long code = 0;
};

/// The system's words for a failed call, and their cause.
[[nodiscard]] SystemErrorText describe(SystemError error);

/// A file opened for reading.
class ReadableFile {
public:
    virtual ~ReadableFile() = default;
    /// The identity of the file as it is now, into `now`; the error when it cannot be had.
    [[nodiscard]] virtual std::optional<SystemError> identity(FileIdentity& now) = 0;
    /// Reads at most `count` bytes at `offset`, telling how many in `moved`
    /// (0 at the end); the error when the read fails.
    [[nodiscard]] virtual std::optional<SystemError> read_at(std::uint64_t offset, char* into, std::size_t count,
                                                             std::size_t& moved) = 0;
};

/// A file with no name, for bytes that need not outlast this program: it
/// goes when it is closed, or when the program ends, however it ends.
class ScratchFile {
public:
    virtual ~ScratchFile() = default;
    /// Adds the bytes at its end.
    [[nodiscard]] virtual std::optional<SystemError> append(std::string_view bytes) = 0;
    [[nodiscard]] virtual std::uint64_t size() const = 0;
};

/// A scratch file in the folder, where the system can make one there (not
/// on Windows, nor on file systems without files that have no name); nothing otherwise.
[[nodiscard]] std::unique_ptr<ScratchFile> scratch_file_in(const std::filesystem::path& folder);

/// Opens an existing file for reading. On Windows other programs may read
/// it meanwhile, but not write to it.
[[nodiscard]] OrFailure<std::unique_ptr<ReadableFile>> open_for_reading(const std::filesystem::path& file);

/// A file opened for reading and writing, as the rewrite needs it.
class OpenedFile : public ReadableFile {
public:
    /// Makes room for `size` bytes, so that a full disk is met before any of
    /// its bytes changes: past its end with its length kept where the system
    /// can, otherwise by making it that long with zero bytes past its old end.
    [[nodiscard]] virtual std::optional<SystemError> reserve(std::uint64_t size) = 0;
    /// Writes the bytes from the start, cuts the file to their length and
    /// flushes it to disk.
    [[nodiscard]] virtual std::optional<SystemError> replace_content(std::string_view bytes) = 0;
    /// Writes all the bytes at `offset`.
    [[nodiscard]] virtual std::optional<SystemError> write_at(std::uint64_t offset, std::string_view bytes) = 0;
    /// Writes all of the scratch file's bytes from the start, copied by the system.
    [[nodiscard]] virtual std::optional<SystemError> write_from(ScratchFile& scratch) = 0;
    /// Cuts the file to `size` bytes and flushes it to disk.
    [[nodiscard]] virtual std::optional<SystemError> end_at_and_flush(std::uint64_t size) = 0;
    /// Where the opened file really lies, into `real`: the path it was opened
    /// by while that names the very file; otherwise (its last name is a link,
    /// or was changed since) where the open file itself is found, every link
    /// followed. `moved` when it is no longer where anything says (another
    /// program moved or removed it); the error text when it cannot be found.
    [[nodiscard]] virtual std::optional<SystemErrorText> real_file(std::filesystem::path& real, bool& moved) = 0;
};

/// Opens an existing file for reading and writing without truncating it,
/// holding other writers off where the system can.
[[nodiscard]] OrFailure<std::unique_ptr<OpenedFile>> open_for_rewrite(const std::filesystem::path& file);

/// The longest name a file in the folder may have, in the units of a native
/// path (bytes; UTF-16 units on Windows).
[[nodiscard]] std::size_t longest_name_in(const std::filesystem::path& folder);

/// The names, all in one folder, that a new file may get, each tried in turn.
struct NewFileNames {
    std::vector<std::filesystem::path> lasting;  // the complete file's
    // A file written where the system has no file without a name has one of
    // these until it is complete: none of them is ever a lasting name. Fewer
    // of them, or none, where they are too long for the folder.
    std::vector<std::filesystem::path> passing;
};

/// What became of writing a new file under the first free one of some names.
struct NewFileOutcome {
    std::optional<std::filesystem::path> name;  // the complete file's name, when one was made
    std::optional<SystemErrorText> error;       // why none was made; with neither, every name is taken
    bool name_too_long = false;                 // the error is that the folder takes no name that long
    std::optional<std::filesystem::path> left;  // a part-made file that could not be removed
    SystemErrorText left_error;                 // why it could not
};

/// What a new file is to hold: bytes in memory, or the whole of an open
/// file's content, copied by the system where it has a call for it.
struct NewFileContent {
    NewFileContent(std::string_view content) : bytes(content) {}  // NOLINT: bytes are the usual content
    /// The first `size` bytes of the file, which holds at least that many.
    NewFileContent(ReadableFile& file, std::uint64_t size) : copy_of(&file), copy_size(size) {}

    std::string_view bytes;
    ReadableFile* copy_of = nullptr;
    std::uint64_t copy_size = 0;
};

/// Writes the content to a new file under the first free lasting name, flushed
/// to disk with its folder entry (where the folder cannot be flushed, by a
/// flush that writes the entry all the same); never replaces or opens a file that exists.
/// The file gets its lasting name only once it is complete, and a part-made
/// one is removed on failure. Where the system has them, it gets the
/// permissions of `like` and, as far as the user may give them, its owner and group.
[[nodiscard]] NewFileOutcome create_new_file(const NewFileNames& names, const NewFileContent& content,
                                             const std::filesystem::path& like);

/// Removes a file and then flushes its folder, as far as the system can;
/// the error text when the file stays.
[[nodiscard]] std::optional<SystemErrorText> remove_file(const std::filesystem::path& file);

}  // namespace velmora
