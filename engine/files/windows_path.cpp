/*
 * Prefixes a path once its absolute form grows long; one that cannot be resolved goes back as
 * given.
 */
#include "files/windows_path.h"

#include "windows_api.h"

namespace velmora {

std::wstring system_path(const std::filesystem::path& file)
{
    const std::wstring& given = file.native();
    if (given.starts_with(L"\\\\?\\") || given.starts_with(L"\\\\.\\")) return given;
    const DWORD needed = GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return given;
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(given.c_str(), needed, full.data(), nullptr);
    // Success gives the length without the terminating null, so needed or more means the buffer
    // was too small, as after a change of current directory.
    if (length == 0 || length >= needed) return given;
    full.resize(length);
    // 12 short of MAX_PATH: what CreateDirectory leaves for a file name.
    if (full.size() < MAX_PATH - 12) return given;
    if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

}  // namespace velmora
