/*
 * Answers the folder walk's questions through Win32 calls, with each path put through system_path
 * first. read_folder takes names and attributes from the directory search alone and opens no
 * entry. look_at and resolved_folder share opened(), whose handle follows links and closes itself
 * when it goes out of scope.
 */
#include "listing/folder_entries.h"

#include "files/windows_path.h"
#include "windows_api.h"

#include <memory>
#include <string>

namespace velmora {

namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

// No access is asked for, so an entry another program holds opens too;
// backup semantics let a folder open. Links are followed.
OwnedHandle opened(const std::filesystem::path& path)
{
    const HANDLE handle = CreateFileW(system_path(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // CreateFileW reports failure as INVALID_HANDLE_VALUE, which is not null. Turned into nullptr,
    // it fails the callers' `!handle` test and HandleCloser is not run on it.
    return OwnedHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

}  // namespace

bool read_folder(const std::filesystem::path& folder, std::vector<FolderEntry>& entries)
{
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileExW(system_path(folder / L"*").c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    // No match at all still counts as read to the end: the root of an empty drive has not even the
    // . and .. entries.
    if (search == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
        const std::wstring name = found.cFileName;
        // In a do-while loop `continue` jumps to the condition, so the search still moves on to
        // the next entry.
        if (name == L"." || name == L"..") continue;
        const DWORD attributes = found.dwFileAttributes;
        // Only links and junctions lead elsewhere; other reparse points (a
        // cloud drive's placeholders) are the entries they stand for.
        const bool link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
                          (found.dwReserved0 == IO_REPARSE_TAG_SYMLINK || found.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT);
        entries.push_back({folder / name, name.front() == L'.' || (attributes & FILE_ATTRIBUTE_HIDDEN) != 0, link,
                           !link && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileW(search, &found));
    // FindNextFileW returns zero both at the end and on failure. The error code tells them apart
    // and is read before FindClose can change it.
    const bool complete = GetLastError() == ERROR_NO_MORE_FILES;
    FindClose(search);
    return complete;
}

EntryTarget look_at(const std::filesystem::path& path)
{
    const OwnedHandle handle = opened(path);
    if (!handle) {
        const DWORD error = GetLastError();
        const bool gone = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return {gone ? EntryKind::gone : EntryKind::unknown, {}};
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handle.get(), &information)) return {EntryKind::unknown, {}};
    // A device or a pipe reached through a link is no file to clean.
    const EntryKind kind = (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? EntryKind::folder
                           : GetFileType(handle.get()) == FILE_TYPE_DISK                 ? EntryKind::file
                                                                                           : EntryKind::other;
    // The two 32-bit halves make one index: high 1 and low 2 give 0x100000002.
    return {kind,
            {information.dwVolumeSerialNumber,
             (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow}};
}

std::optional<std::filesystem::path> resolved_folder(const std::filesystem::path& folder)
{
    const OwnedHandle handle = opened(folder);
    if (!handle) return std::nullopt;
    std::wstring path(MAX_PATH, L'\0');
    // On success the length leaves out the terminating null and so is below the buffer size; when
    // the buffer is too small it is the size needed, null included. With 260 characters at first,
    // a path of 300 returns 301, the buffer grows to 301, and the next call returns 300. Looping
    // also covers a path that grows between two calls.
    for (;;) {
        const DWORD length = GetFinalPathNameByHandleW(handle.get(), path.data(), static_cast<DWORD>(path.size()),
                                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) return std::nullopt;
        if (length < path.size()) {
            path.resize(length);
            return std::filesystem::path(path);
        }
        path.resize(length);
    }
}

}  // namespace velmora
