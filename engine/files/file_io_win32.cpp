// Whole-file reads and the in-place rewrite on Windows, through wide paths so
// that names in any script work whatever the ANSI code page.
#include "windows_api.h"

#include <algorithm>
#include <cwctype>
#include <optional>
#include <string>
#include <vector>

#include "files/bounded_read.h"
#include "files/file_call_seam.h"
#include "files/file_io.h"
#include "velmora/engine.h"
#include "files/windows_path.h"

namespace velmora {

namespace {

// Windows' own description of the error, in the user's language, without its
// closing full stop and line break (the messages here add their own).
std::string system_words(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
        0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring wide(text, length);
    LocalFree(text);
    while (!wide.empty() && (std::iswspace(wide.back()) || wide.back() == L'.' || wide.back() == L'\u3002')) {
        wide.pop_back();
    }
    const std::string code = "錯誤碼 " + std::to_string(error);
    if (wide.empty()) return code;
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(std::max(size, 0)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size, nullptr, nullptr);
    return utf8 + "（" + code + "）";
}

SystemErrorText system_error_text(DWORD error) { return {system_words(error), cause_of(error)}; }

SystemErrorText write_refusal_text(const std::filesystem::path& file, DWORD error)
{
    return {system_words(error), cause_of_write_refusal(file, error)};
}

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle()
    {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    [[nodiscard]] HANDLE get() const { return handle_; }
    [[nodiscard]] bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    void close()
    {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_;
};

// A call through the fault seam: `call` returns false, with the thread's last
// error set, when it fails.
template <class Call>
bool seam_call(FileCall kind, Call call)
{
    const Fault fault = next_fault(kind);
    if (fault.kind == Fault::Kind::error) {
        SetLastError(static_cast<DWORD>(fault.error));
        return false;
    }
    return call();
}

// Holds a lock on the whole file against other programs while it is rewritten.
class WholeFileLock {
public:
    explicit WholeFileLock(HANDLE handle) : handle_(handle)
    {
        locked_ = seam_call(FileCall::lock, [&] {
            return LockFileEx(handle_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                              &range_) != 0;
        });
        if (!locked_) error_ = GetLastError();
    }
    ~WholeFileLock()
    {
        if (locked_) UnlockFileEx(handle_, 0, MAXDWORD, MAXDWORD, &range_);
    }
    WholeFileLock(const WholeFileLock&) = delete;
    WholeFileLock& operator=(const WholeFileLock&) = delete;
    [[nodiscard]] bool locked() const { return locked_; }
    [[nodiscard]] DWORD error() const { return error_; }

private:
    HANDLE handle_;
    OVERLAPPED range_{};
    bool locked_ = false;
    DWORD error_ = 0;
};

HANDLE create_file(FileCall kind, const std::filesystem::path& file, DWORD access, DWORD share, DWORD disposition,
                   DWORD flags = FILE_ATTRIBUTE_NORMAL)
{
    HANDLE handle = INVALID_HANDLE_VALUE;
    seam_call(kind, [&] {
        handle = CreateFileW(system_path(file).c_str(), access, share, nullptr, disposition, flags, nullptr);
        return handle != INVALID_HANDLE_VALUE;
    });
    return handle;
}

std::optional<SystemError> try_status_of(HANDLE handle, FileIdentity& now)
{
    BY_HANDLE_FILE_INFORMATION information{};
    if (!seam_call(FileCall::status, [&] { return GetFileInformationByHandle(handle, &information) != 0; })) {
        return SystemError{GetLastError()};
    }
    const auto join = [](DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; };
    now = FileIdentity{information.dwVolumeSerialNumber, join(information.nFileIndexHigh, information.nFileIndexLow),
                        join(information.nFileSizeHigh, information.nFileSizeLow),
                        static_cast<std::int64_t>(join(information.ftLastWriteTime.dwHighDateTime,
                                                       information.ftLastWriteTime.dwLowDateTime))};
    return std::nullopt;
}

OrFailure<FileIdentity> status_of(HANDLE handle)
{
    FileIdentity now;
    if (const std::optional<SystemError> error = try_status_of(handle, now)) {
        return FileFailure{.what = FileFailure::What::cannot_query, .reason = describe(*error)};
    }
    return now;
}

// ReadFile and WriteFile take at most 4 GiB a call; smaller pieces keep each call short.
constexpr std::size_t kPiece = 64 * 1024 * 1024;

// A ReadFile or WriteFile of at most `count` bytes (never 0) through the fault
// seam: the count moved, or nothing with the last error set.
template <class Transfer>
std::optional<DWORD> seam_transfer(FileCall kind, std::size_t count, Transfer transfer)
{
    const Fault fault = next_fault(kind);
    auto piece = static_cast<DWORD>(std::min(count, kPiece));
    switch (fault.kind) {
    case Fault::Kind::error: SetLastError(static_cast<DWORD>(fault.error)); return std::nullopt;
    case Fault::Kind::zero_count: return 0;
    case Fault::Kind::short_count: piece = std::max<DWORD>(1, piece / 2); break;
    case Fault::Kind::none: break;
    }
    DWORD moved = 0;
    if (!transfer(piece, moved)) return std::nullopt;
    return moved;
}

// A position for ReadFile and WriteFile on a handle opened for plain, synchronous use.
OVERLAPPED at_offset(std::uint64_t offset)
{
    OVERLAPPED position{};
    position.Offset = static_cast<DWORD>(offset);
    position.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return position;
}

// 0, or the error of the first failure.
DWORD write_all_at(HANDLE handle, std::string_view bytes, std::uint64_t offset)
{
    for (std::size_t done = 0; done < bytes.size();) {
        const std::optional<DWORD> moved =
            seam_transfer(FileCall::write, bytes.size() - done, [&](DWORD piece, DWORD& written) {
                OVERLAPPED position = at_offset(offset + done);
                return WriteFile(handle, bytes.data() + done, piece, &written, &position) != 0;
            });
        if (!moved) return GetLastError();
        if (*moved == 0) return ERROR_WRITE_FAULT;  // no progress: trying again would loop for ever
        done += *moved;
    }
    return 0;
}

bool flush(HANDLE handle)
{
    return seam_call(FileCall::flush, [&] { return FlushFileBuffers(handle) != 0; });
}

// Sets the length through the handle, wherever its file pointer is.
bool set_end_of_file(HANDLE handle, std::uint64_t size)
{
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    return SetFileInformationByHandle(handle, FileEndOfFileInfo, &end, sizeof end) != 0;
}

// Allocates room for `size` bytes without changing the file's length.
bool set_allocation(HANDLE handle, std::uint64_t size)
{
    FILE_ALLOCATION_INFO allocation{};
    allocation.AllocationSize.QuadPart = static_cast<LONGLONG>(size);
    return SetFileInformationByHandle(handle, FileAllocationInfo, &allocation, sizeof allocation) != 0;
}

// How a file system, or a system that does not implement the call (wine),
// says it cannot allocate room apart from the length.
bool reserve_not_offered(DWORD error)
{
    return error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_PARAMETER ||
           error == ERROR_CALL_NOT_IMPLEMENTED;
}

// Whether the file goes when its last handle closes, even if this process is ended.
bool set_delete_on_close(HANDLE handle, bool remove)
{
    FILE_DISPOSITION_INFO disposition{static_cast<BOOLEAN>(remove)};
    return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

// Writes the bytes from offset 0, cuts the file to their length and flushes it.
std::optional<SystemError> replace_content_of(HANDLE handle, std::string_view bytes)
{
    if (const DWORD error = write_all_at(handle, bytes, 0)) return SystemError{error};
    if (!seam_call(FileCall::set_length, [&] { return set_end_of_file(handle, bytes.size()); }) || !flush(handle)) {
        return SystemError{GetLastError()};
    }
    return std::nullopt;
}

// The final path of an open file, as Windows gives it (\\?\C:\… or \\?\UNC\server\…).
std::optional<std::wstring> final_path_of(HANDLE handle)
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = 0;
        if (!seam_call(FileCall::resolve, [&] {
                length = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
                return length != 0;
            })) {
            return std::nullopt;
        }
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(length);  // the size needed, with its terminating NUL
    }
}

// The path in the form users know, for messages: the \\?\ prefix goes, and
// system_path() adds it again where the path is long.
std::filesystem::path without_long_prefix(const std::wstring& path)
{
    if (path.starts_with(L"\\\\?\\UNC\\")) return L"\\\\" + path.substr(8);
    if (path.starts_with(L"\\\\?\\")) return path.substr(4);
    return path;
}

std::optional<SystemError> read_at_of(HANDLE handle, std::uint64_t offset, char* into, std::size_t count,
                                      std::size_t& moved)
{
    const std::optional<DWORD> read = seam_transfer(FileCall::read, count, [&](DWORD piece, DWORD& done) {
        OVERLAPPED position = at_offset(offset);
        return ReadFile(handle, into, piece, &done, &position) != 0;
    });
    moved = read.value_or(0);
    if (read) return std::nullopt;
    const DWORD error = GetLastError();
    if (error == ERROR_HANDLE_EOF) return std::nullopt;  // how a read at a position past the end says so
    return SystemError{error};
}

class WindowsReadableFile : public ReadableFile {
public:
    explicit WindowsReadableFile(HANDLE handle) : handle_(handle) {}

    [[nodiscard]] std::optional<SystemError> identity(FileIdentity& now) override
    {
        return try_status_of(handle_.get(), now);
    }

    [[nodiscard]] std::optional<SystemError> read_at(std::uint64_t offset, char* into, std::size_t count,
                                                     std::size_t& moved) override
    {
        return read_at_of(handle_.get(), offset, into, count, moved);
    }

private:
    FileHandle handle_;
};

class WindowsOpenedFile : public OpenedFile {
public:
    explicit WindowsOpenedFile(const std::filesystem::path& file)
        : file_(file),
          // Other programs may read the file while we hold it, but not write it.
          handle_(create_file(FileCall::open, file, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING))
    {
        if (!handle_.valid()) {
            refusal_ = FileFailure{.what = FileFailure::What::cannot_open_for_writing,
                                   .reason = write_refusal_text(file, GetLastError())};
            return;
        }
        // Another program's lock on part of the file would stop the write half way.
        lock_.emplace(handle_.get());
        if (const DWORD error = lock_->error()) {
            const bool locked = error == ERROR_LOCK_VIOLATION || error == ERROR_SHARING_VIOLATION;
            refusal_ = FileFailure{.what = locked ? FileFailure::What::locked_by_another_program
                                                  : FileFailure::What::cannot_open_for_writing,
                                   .reason = system_error_text(error)};
        }
    }

    /// Why the file could not be opened and locked for the rewrite, if it could not.
    [[nodiscard]] const std::optional<FileFailure>& refusal() const { return refusal_; }

    [[nodiscard]] std::optional<SystemError> identity(FileIdentity& now) override
    {
        return try_status_of(handle_.get(), now);
    }

    [[nodiscard]] std::optional<SystemError> read_at(std::uint64_t offset, char* into, std::size_t count,
                                                     std::size_t& moved) override
    {
        return read_at_of(handle_.get(), offset, into, count, moved);
    }

    [[nodiscard]] std::optional<SystemError> reserve(std::uint64_t size) override
    {
        // Room past the end with the length kept: an end right after this
        // leaves the file exactly as it was.
        if (seam_call(FileCall::reserve, [&] { return set_allocation(handle_.get(), size); })) return std::nullopt;
        if (!reserve_not_offered(GetLastError())) return SystemError{GetLastError()};
        // The file is made longer instead, with zero bytes past its old end.
        if (!seam_call(FileCall::reserve, [&] { return set_end_of_file(handle_.get(), size); })) {
            return SystemError{GetLastError()};
        }
        return std::nullopt;
    }

    [[nodiscard]] std::optional<SystemError> replace_content(std::string_view bytes) override
    {
        return replace_content_of(handle_.get(), bytes);
    }

    [[nodiscard]] std::optional<SystemError> write_at(std::uint64_t offset, std::string_view bytes) override
    {
        if (const DWORD error = write_all_at(handle_.get(), bytes, offset)) return SystemError{error};
        return std::nullopt;
    }

    [[nodiscard]] std::optional<SystemError> write_from(ScratchFile&) override
    {
        return SystemError{ERROR_NOT_SUPPORTED};  // none are made here
    }

    [[nodiscard]] std::optional<SystemError> end_at_and_flush(std::uint64_t size) override
    {
        if (!seam_call(FileCall::set_length, [&] { return set_end_of_file(handle_.get(), size); }) ||
            !flush(handle_.get())) {
            return SystemError{GetLastError()};
        }
        return std::nullopt;
    }

    [[nodiscard]] std::optional<SystemErrorText> real_file(std::filesystem::path& real, bool& moved) override
    {
        moved = false;
        // What the path's last name is now, not followed: the very file, or a
        // link (a symbolic link or a junction) or another file since the open.
        const FileHandle named(create_file(FileCall::resolve, file_, 0,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING,
                                           FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS));
        // Identities asked only to find the file: calls of the kind that resolves paths.
        BY_HANDLE_FILE_INFORMATION opened{};
        BY_HANDLE_FILE_INFORMATION there{};
        if (!seam_call(FileCall::resolve, [&] { return GetFileInformationByHandle(handle_.get(), &opened) != 0; })) {
            return system_error_text(GetLastError());
        }
        if (named.valid() &&
            seam_call(FileCall::resolve, [&] { return GetFileInformationByHandle(named.get(), &there) != 0; }) &&
            (there.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 &&
            there.dwVolumeSerialNumber == opened.dwVolumeSerialNumber &&
            there.nFileIndexHigh == opened.nFileIndexHigh && there.nFileIndexLow == opened.nFileIndexLow) {
            real = file_;
            return std::nullopt;
        }
        // Found from the open handle, not by following the link again: a
        // link changed since the open must not put the copy beside another file.
        const std::optional<std::wstring> final_path = final_path_of(handle_.get());
        if (!final_path) return system_error_text(GetLastError());
        real = without_long_prefix(*final_path);
        return std::nullopt;
    }

private:
    std::filesystem::path file_;
    FileHandle handle_;
    std::optional<WholeFileLock> lock_;
    std::optional<FileFailure> refusal_;
};

NewFileOutcome failed(DWORD error)
{
    NewFileOutcome outcome{std::nullopt, system_error_text(error), false, std::nullopt, {}};
    // How Windows says a name is longer than the file system takes.
    outcome.name_too_long = error == ERROR_FILENAME_EXCED_RANGE || error == ERROR_INVALID_NAME;
    return outcome;
}

// The outcome of a failure after `name` was made and closed: it is removed again, or named as left.
NewFileOutcome removed_after(NewFileOutcome outcome, const std::filesystem::path& name)
{
    if (!seam_call(FileCall::remove, [&] { return DeleteFileW(system_path(name).c_str()) != 0; })) {
        outcome.left = name;
        outcome.left_error = system_error_text(GetLastError());
    }
    return outcome;
}

// How a file system, or a folder's permissions, say that a folder cannot be
// flushed: there the copy's own flush is all that is offered.
bool not_offered(DWORD error)
{
    return error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_PARAMETER ||
           error == ERROR_ACCESS_DENIED;
}

// The folder is flushed so that the copy's new name survives a power cut
// before the file's first byte is overwritten: write through holds only for
// moves made as a copy. Flushing a folder takes a handle that may write to
// it (NTFS); one that cannot be opened so is one whose flush is not offered.
// There the copy is flushed again under its new name: NTFS writes its log,
// which holds the rename, with a file's flush, and FAT the file's entry in
// its folder.
NewFileOutcome flushed_in_folder(const std::filesystem::path& name)
{
    const std::filesystem::path folder = name.has_parent_path() ? name.parent_path() : std::filesystem::path(".");
    const FileHandle handle(create_file(FileCall::open, folder, GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS));
    if (handle.valid()) {
        if (flush(handle.get())) return {name, std::nullopt, false, std::nullopt, {}};
        if (!not_offered(GetLastError())) return removed_after(failed(GetLastError()), name);
    }
    const FileHandle copy(create_file(FileCall::open, name, GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING));
    if (!copy.valid() || !flush(copy.get())) {
        if (!not_offered(GetLastError())) return removed_after(failed(GetLastError()), name);
    }
    return {name, std::nullopt, false, std::nullopt, {}};
}

// Gives the complete, closed file `passing` the first free lasting name,
// then shows it: it was hidden only while it had its passing name.
NewFileOutcome renamed_to_first_free(const std::filesystem::path& passing, const std::vector<std::filesystem::path>& names)
{
    for (const std::filesystem::path& name : names) {
        if (seam_call(FileCall::rename, [&] {
                return MoveFileExW(system_path(passing).c_str(), system_path(name).c_str(), MOVEFILE_WRITE_THROUGH) != 0;
            })) {
            // Not a reason to refuse: a copy that stays is named in the message.
            (void)seam_call(FileCall::permissions,
                            [&] { return SetFileAttributesW(system_path(name).c_str(), FILE_ATTRIBUTE_NORMAL) != 0; });
            return flushed_in_folder(name);
        }
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return removed_after(failed(error), passing);
    }
    return removed_after(NewFileOutcome{}, passing);  // every lasting name is taken
}

// Writes the content from offset 0: the bytes, or the first bytes of an open
// file, read and written a block at a time. CopyFileExW cannot serve: it opens
// the file again, which the handle that keeps other writers off also keeps out.
DWORD write_content(HANDLE handle, const NewFileContent& content)
{
    if (content.copy_of == nullptr) return write_all_at(handle, content.bytes, 0);
    std::string block(1024 * 1024, '\0');
    for (std::uint64_t done = 0; done < content.copy_size;) {
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), content.copy_size - done));
        std::size_t moved = 0;
        if (const std::optional<SystemError> error = content.copy_of->read_at(done, block.data(), count, moved)) {
            return static_cast<DWORD>(error->code);
        }
        if (moved == 0) return ERROR_HANDLE_EOF;  // the file ended before its size: never a short copy
        if (const DWORD error = write_all_at(handle, std::string_view(block.data(), moved), done)) return error;
        done += moved;
    }
    return 0;
}

}  // namespace

SystemErrorText describe(SystemError error) { return system_error_text(static_cast<DWORD>(error.code)); }

OrFailure<FileContent> read_file(const std::filesystem::path& file, Expected expected)
{
    // Held without write sharing until read: no other program saves into it meanwhile.
    const FileHandle handle(create_file(FileCall::open, file, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
    if (!handle.valid()) {
        return FileFailure{.what = FileFailure::What::cannot_open_for_reading,
                           .reason = system_error_text(GetLastError())};
    }
    const ReadSome read_some = [&](char* into, std::size_t count) -> std::variant<std::size_t, SystemErrorText> {
        const std::optional<DWORD> moved = seam_transfer(FileCall::read, count, [&](DWORD piece, DWORD& read) {
            return ReadFile(handle.get(), into, piece, &read, nullptr) != 0;
        });
        if (!moved) return system_error_text(GetLastError());
        return std::size_t{*moved};
    };
    return read_whole([&] { return status_of(handle.get()); }, expected, read_some);
}

// A file with a name in a folder would show in that folder while it is
// written; a large file's content is made again from its copy instead.
std::unique_ptr<ScratchFile> scratch_file_in(const std::filesystem::path&) { return nullptr; }

OrFailure<std::unique_ptr<ReadableFile>> open_for_reading(const std::filesystem::path& file)
{
    // Held without write sharing: no other program saves into it while it is read.
    HANDLE handle = create_file(FileCall::open, file, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    if (handle == INVALID_HANDLE_VALUE) {
        return FileFailure{.what = FileFailure::What::cannot_open_for_reading,
                           .reason = system_error_text(GetLastError())};
    }
    return std::make_unique<WindowsReadableFile>(handle);
}

OrFailure<std::unique_ptr<OpenedFile>> open_for_rewrite(const std::filesystem::path& file)
{
    // OPEN_EXISTING, not CREATE_ALWAYS: the same file keeps its attributes,
    // security and hard links, and nothing of it is lost until every new byte is ready.
    auto opened = std::make_unique<WindowsOpenedFile>(file);
    if (opened->refusal()) return *opened->refusal();
    return std::unique_ptr<OpenedFile>(std::move(opened));
}

std::size_t longest_name_in(const std::filesystem::path&)
{
    // NTFS, FAT, exFAT, ReFS and network shares all take 255 UTF-16 units.
    return 255;
}

// Windows keeps no owner or permission bits to copy: the copy takes its
// folder's permissions, as any new file there, and none of the file's
// attributes, since a read-only copy could not be removed and a hidden one
// could not be found (it is hidden only under its passing name). Putting its content back over the file keeps the file's own.
NewFileOutcome create_new_file(const NewFileNames& names, const NewFileContent& content, const std::filesystem::path&)
{
    if (names.passing.empty()) return failed(ERROR_FILENAME_EXCED_RANGE);
    for (const std::filesystem::path& passing : names.passing) {
        // No sharing: nobody opens it part-made. Hidden, as its name is on Linux.
        FileHandle handle(create_file(FileCall::create, passing, GENERIC_WRITE | DELETE, 0, CREATE_NEW,
                                      FILE_ATTRIBUTE_HIDDEN));
        if (!handle.valid()) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
            return failed(error);
        }
        // Marked to go with its handle until complete, so that neither a
        // failure nor the end of this process leaves a part-made file.
        if (!seam_call(FileCall::remove, [&] { return set_delete_on_close(handle.get(), true); })) {
            const NewFileOutcome outcome = failed(GetLastError());
            handle.close();  // it is still empty; no sharing kept others, and its removal, out
            return removed_after(outcome, passing);
        }
        DWORD error = write_content(handle.get(), content);
        if (error == 0 && !flush(handle.get())) error = GetLastError();
        if (error == 0 && !seam_call(FileCall::link, [&] { return set_delete_on_close(handle.get(), false); })) {
            error = GetLastError();
        }
        if (error != 0) return failed(error);  // the handle's closing removes it
        // Closed before it is renamed, since no sharing keeps out even this
        // process's renaming. An end meanwhile leaves the complete copy under
        // its passing name.
        handle.close();
        return renamed_to_first_free(passing, names.lasting);
    }
    return {};
}

std::optional<SystemErrorText> remove_file(const std::filesystem::path& file)
{
    if (!seam_call(FileCall::remove, [&] { return DeleteFileW(system_path(file).c_str()) != 0; })) {
        return system_error_text(GetLastError());
    }
    return std::nullopt;
}

OrFailure<bool> existing_regular_file(const std::filesystem::path& path)
{
    // Opening follows links, so one that leads nowhere fails like a missing file.
    HANDLE opened = INVALID_HANDLE_VALUE;
    seam_call(FileCall::status, [&] {
        opened = CreateFileW(system_path(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        return opened != INVALID_HANDLE_VALUE;
    });
    const FileHandle handle(opened);
    if (!handle.valid()) {
        // Nothing there: no such file or folder, or a name no file can have
        // (a double quote, a colon past the drive). Any other error says
        // nothing of whether the file is there.
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME) {
            return false;
        }
        return FileFailure{.what = FileFailure::What::cannot_open_for_reading, .reason = system_error_text(error)};
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (!seam_call(FileCall::status,
                   [&] { return GetFileInformationByHandle(handle.get(), &information) != 0; })) {
        return FileFailure{.what = FileFailure::What::cannot_query, .reason = system_error_text(GetLastError())};
    }
    return bool{(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0};
}

}  // namespace velmora
