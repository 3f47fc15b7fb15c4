// Whole-file reads and the in-place rewrite on Windows, through wide paths so
// that names in any script work whatever the ANSI code page.
#include "windows_api.h"

#include <algorithm>
#include <cwctype>
#include <optional>

#include "failure_messages.h"
#include "file_io.h"
#include "velmora/engine.h"

namespace velmora {

namespace {

// Windows' own description of the error, in the user's language, without its
// closing full stop and line break (the messages here add their own).
SystemErrorText system_error_text(DWORD error)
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
        if (handle_ == INVALID_HANDLE_VALUE) return;
        locked_ = LockFileEx(handle_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                             &range_) != 0;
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

// Paths of MAX_PATH characters and more work only in their \\?\ form, which
// takes a full path exactly as it stands.
std::wstring system_path(const std::filesystem::path& file)
{
    const std::wstring& given = file.native();
    if (given.size() < MAX_PATH - 12 || given.starts_with(L"\\\\?\\")) return given;
    const DWORD needed = GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return given;
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(given.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed) return given;
    full.resize(length);
    if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

// Other programs may read the file while we hold it, but not write it.
HANDLE open_file(const std::filesystem::path& file, DWORD access)
{
    return CreateFileW(system_path(file).c_str(), access, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::optional<FileIdentity> identity_of(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handle, &information)) return std::nullopt;
    const auto join = [](DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; };
    return FileIdentity{information.dwVolumeSerialNumber, join(information.nFileIndexHigh, information.nFileIndexLow),
                        join(information.nFileSizeHigh, information.nFileSizeLow),
                        static_cast<std::int64_t>(join(information.ftLastWriteTime.dwHighDateTime,
                                                       information.ftLastWriteTime.dwLowDateTime))};
}

// WriteFile takes at most 4 GiB a call; smaller pieces keep each call short.
constexpr std::size_t kPiece = 64 * 1024 * 1024;

// Writes the bytes from offset 0, cuts the file to their length and flushes
// it. Returns the system's words for the first failure.
std::optional<SystemErrorText> replace_content_of(HANDLE handle, std::string_view bytes)
{
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(handle, start, nullptr, FILE_BEGIN)) return system_error_text(GetLastError());
    for (std::size_t done = 0; done < bytes.size();) {
        const auto piece = static_cast<DWORD>(std::min(bytes.size() - done, kPiece));
        DWORD written = 0;
        if (!WriteFile(handle, bytes.data() + done, piece, &written, nullptr)) {
            return system_error_text(GetLastError());
        }
        if (written == 0) return system_error_text(ERROR_WRITE_FAULT);
        done += written;
    }
    if (!SetEndOfFile(handle)) return system_error_text(GetLastError());
    if (!FlushFileBuffers(handle)) return system_error_text(GetLastError());
    return std::nullopt;
}

class WindowsOpenedFile : public OpenedFile {
public:
    WindowsOpenedFile(HANDLE handle, const std::filesystem::path& file) : handle_(handle), lock_(handle)
    {
        if (!handle_.valid()) throw cannot_open_for_writing(file, system_error_text(GetLastError()));
        // Another program's lock on part of the file would stop the write half way.
        if (!lock_.locked()) throw locked_by_another_program(file, system_error_text(lock_.error()));
        const std::optional<FileIdentity> identity = identity_of(handle_.get());
        if (!identity) throw cannot_open_for_writing(file, system_error_text(GetLastError()));
        identity_ = *identity;
    }
    [[nodiscard]] FileIdentity identity() const override { return identity_; }
    [[nodiscard]] std::optional<SystemErrorText> replace_content(std::string_view bytes) override
    {
        return replace_content_of(handle_.get(), bytes);
    }

private:
    FileHandle handle_;
    WholeFileLock lock_;
    FileIdentity identity_;
};

}  // namespace

FileContent read_file(const std::filesystem::path& file)
{
    // Held without write sharing until read: no other program saves into it meanwhile.
    const FileHandle handle(open_file(file, GENERIC_READ));
    if (!handle.valid()) {
        throw cannot_open_for_reading(file, system_error_text(GetLastError()));
    }
    const std::optional<FileIdentity> identity = identity_of(handle.get());
    if (!identity) {
        throw cannot_read(file, system_error_text(GetLastError()));
    }
    FileContent content{{}, *identity};
    ByteBuffer& bytes = content.bytes;
    bytes.resize(static_cast<std::size_t>(identity->size) + 1);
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
    if (done != identity->size) throw changed_by_another_program(file);
    return content;
}

std::unique_ptr<OpenedFile> open_for_rewrite(const std::filesystem::path& file)
{
    // OPEN_EXISTING, not CREATE_ALWAYS: the same file keeps its attributes,
    // security and hard links, and nothing of it is lost until every new byte is ready.
    return std::make_unique<WindowsOpenedFile>(open_file(file, GENERIC_READ | GENERIC_WRITE), file);
}

NewFileResult create_new_file(const std::filesystem::path& file, std::string_view bytes)
{
    const FileHandle handle(CreateFileW(system_path(file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid()) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return {true, std::nullopt};
        return {false, system_error_text(error)};
    }
    return {false, replace_content_of(handle.get(), bytes)};
}

bool is_existing_regular_file(const std::filesystem::path& path)
{
    // Opening follows links, so one that leads nowhere fails like a missing file.
    const FileHandle handle(CreateFileW(system_path(path).c_str(), 0,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle.valid()) return false;
    BY_HANDLE_FILE_INFORMATION information{};
    return GetFileInformationByHandle(handle.get(), &information) &&
           (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace velmora
