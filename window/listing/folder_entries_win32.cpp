#include "listing/folder_entries.h"

#include "windows_api.h"

namespace velmora {

bool is_hidden(const std::filesystem::directory_entry& entry)
{
    const std::filesystem::path filename = entry.path().filename();
    const std::wstring& name = filename.native();
    if (!name.empty() && name.front() == L'.') return true;
    const DWORD attributes = GetFileAttributesW(entry.path().c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
}

std::optional<FolderIdentity> folder_identity(const std::filesystem::path& folder)
{
    // A folder opens only with backup semantics; no access is asked for, so
    // a folder another program holds opens too.
    const HANDLE handle = CreateFileW(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information{};
    const BOOL known = GetFileInformationByHandle(handle, &information);
    CloseHandle(handle);
    if (!known) return std::nullopt;
    return FolderIdentity{information.dwVolumeSerialNumber,
                          (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

}  // namespace velmora
