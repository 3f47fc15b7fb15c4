// Whole-file reads and the in-place rewrite on Windows, through wide paths so
// that names in any script work whatever the ANSI code page.
#include "windows_api.h"

#include <algorithm>
#include <cwctype>

#include "failure_messages.h"
#include "file_io.h"
#include "velmora/engine.h"

namespace velmora {

namespace {

// Windows' own description of the error, in the user's language, without its
// closing full stop and line break (the messages here add their own).
std::string system_error_text(DWORD error)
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

private:
    HANDLE handle_;
};

// Holds a lock on the whole file against other programs while it is rewritten.
class WholeFileLock {
public:
    explicit WholeFileLock(HANDLE handle) : handle_(handle)
    {
        locked_ = LockFileEx(handle_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                             &range_) != 0;
    }
    ~WholeFileLock()
    {
        if (locked_) UnlockFileEx(handle_, 0, MAXDWORD, MAXDWORD, &range_);
    }
    WholeFileLock(const WholeFileLock&) = delete;
    WholeFileLock& operator=(const WholeFileLock&) = delete;
    [[nodiscard]] bool locked() const { return locked_; }

private:
    HANDLE handle_;
    OVERLAPPED range_{};
    bool locked_ = false;
};

// Other programs may read the file while we hold it, but not write it.
HANDLE open_file(const std::filesystem::path& file, DWORD access)
{
    return CreateFileW(file.c_str(), access, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// WriteFile takes at most 4 GiB a call; smaller pieces keep each call short.
constexpr std::size_t kPiece = 64 * 1024 * 1024;

// Writes the bytes from offset 0, cuts the file to their length and flushes
// it. Returns 0 or the error of the first failure.
DWORD replace_content(HANDLE handle, std::string_view bytes)
{
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(handle, start, nullptr, FILE_BEGIN)) return GetLastError();
    for (std::size_t done = 0; done < bytes.size();) {
        const auto piece = static_cast<DWORD>(std::min(bytes.size() - done, kPiece));
        DWORD written = 0;
        if (!WriteFile(handle, bytes.data() + done, piece, &written, nullptr)) return GetLastError();
        if (written == 0) return ERROR_WRITE_FAULT;
        done += written;
    }
    if (!SetEndOfFile(handle)) return GetLastError();
    if (!FlushFileBuffers(handle)) return GetLastError();
    return 0;
}

}  // namespace

std::string read_file_bytes(const std::filesystem::path& file)
{
    const FileHandle handle(open_file(file, GENERIC_READ));
    if (!handle.valid()) {
        throw cannot_open_for_reading(file, system_error_text(GetLastError()));
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle.get(), &size)) {
        throw cannot_read(file, system_error_text(GetLastError()));
    }
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(size.QuadPart) + 1);
    std::size_t done = 0;
    for (;;) {
        if (done == bytes.size()) bytes.resize(bytes.size() * 2);
        const auto piece = static_cast<DWORD>(std::min(bytes.size() - done, kPiece));
        DWORD read = 0;
        if (!ReadFile(handle.get(), bytes.data() + done, piece, &read, nullptr)) {
            throw cannot_read(file, system_error_text(GetLastError()));
        }
        if (read == 0) break;
        done += read;
    }
    bytes.resize(done);
    return bytes;
}

void rewrite_file_in_place(const std::filesystem::path& file, std::string_view original,
                           std::string_view replacement)
{
    // OPEN_EXISTING, not CREATE_ALWAYS: the same file keeps its attributes,
    // security and hard links, and nothing of it is lost until every new byte is ready.
    const FileHandle handle(open_file(file, GENERIC_READ | GENERIC_WRITE));
    if (!handle.valid()) {
        throw cannot_open_for_writing(file, system_error_text(GetLastError()));
    }
    // Another program's lock on part of the file would stop the write half way.
    const WholeFileLock lock(handle.get());
    if (!lock.locked()) {
        throw locked_by_another_program(file, system_error_text(GetLastError()));
    }
    const DWORD error = replace_content(handle.get(), replacement);
    if (error == 0) return;

    // The original bytes fit in space the file already had, so putting them
    // back succeeds where the longer new content ran out of room.
    if (const DWORD restore_error = replace_content(handle.get(), original)) {
        throw write_and_restore_failed(file, system_error_text(error), system_error_text(restore_error));
    }
    throw write_failed_and_restored(file, system_error_text(error));
}

}  // namespace velmora
