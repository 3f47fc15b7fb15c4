/*
 * Sorts a Windows error code into the kind of cause a user can act on. A plain table serves any
 * failed call; the variant for opening a file to write runs that table first, and consults the
 * file's attributes only when the answer is a refusal of access.
 */
#include "windows_api.h"

#include "files/file_call_seam.h"
#include "files/system_failure.h"
#include "files/windows_path.h"

namespace velmora {

namespace {

// Not defined by every MinGW.
constexpr DWORD kDiskQuotaExceeded = 1295;
constexpr DWORD kNoMediaInDrive = 1112;
constexpr DWORD kDeviceNotConnected = 1167;

}  // namespace

SystemCause cause_of(unsigned long code)
{
    switch (static_cast<DWORD>(code)) {
    case ERROR_ACCESS_DENIED:
    case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD: return SystemCause::no_permission;
    case ERROR_WRITE_PROTECT: return SystemCause::read_only_disk;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    // A file mapped into memory refuses some changes, such as being cut short, while the mapping
    // lasts.
    case ERROR_USER_MAPPED_FILE: return SystemCause::in_use;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case kDiskQuotaExceeded: return SystemCause::disk_full;
    case ERROR_NOT_READY:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_NETNAME_DELETED:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_UNEXP_NET_ERR:
    case ERROR_NETWORK_UNREACHABLE:
    case ERROR_IO_DEVICE:
    case ERROR_GEN_FAILURE:
    case ERROR_CRC:
    case ERROR_SEM_TIMEOUT:
    case kNoMediaInDrive:
    case kDeviceNotConnected: return SystemCause::device_gone;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_NO_SYSTEM_RESOURCES: return SystemCause::out_of_memory;
    default: return SystemCause::other;
    }
}

SystemCause cause_of_write_refusal(const std::filesystem::path& file, unsigned long code)
{
    const SystemCause cause = cause_of(code);
    // Windows reports a read-only file as plain access denied, so no other cause needs the look: a
    // sharing violation leaves here as in_use.
    if (cause != SystemCause::no_permission) return cause;
    // A look that fails leaves the refusal as it was.
    if (next_fault(FileCall::status).kind != Fault::Kind::none) return cause;
    const DWORD attributes = GetFileAttributesW(system_path(file).c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, the read-only one included, so without the first
    // test a failed look would pass for a read-only file.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return SystemCause::read_only;
    }
    return cause;
}

}  // namespace velmora
