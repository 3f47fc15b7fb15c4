#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/file_call_seam.h"
#include "files/system_failure.h"

namespace velmora {

SystemCause cause_of(unsigned long code)
{
    switch (static_cast<int>(code)) {
    case EACCES:
    case EPERM: return SystemCause::no_permission;
    case EROFS: return SystemCause::read_only_disk;
    case ETXTBSY:
    case EBUSY: return SystemCause::in_use;
    case ENOSPC:
    case EDQUOT: return SystemCause::disk_full;
    case EIO:
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    case ESTALE:
    case ENOTCONN:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ECONNRESET:
    case ECONNABORTED:
    case ETIMEDOUT:
    case ESHUTDOWN: return SystemCause::device_gone;
    case ENOMEM: return SystemCause::out_of_memory;
    default: return SystemCause::other;
    }
}

SystemCause cause_of_write_refusal(const std::filesystem::path& file, unsigned long code)
{
    const SystemCause cause = cause_of(code);
    if (cause != SystemCause::no_permission) return cause;
    // What a file manager shows as read-only: its owner, who may change that,
    // may not write it. A look that fails leaves the refusal as it was.
    struct stat status {};
    if (next_fault(FileCall::status).kind == Fault::Kind::none && ::stat(file.c_str(), &status) == 0 &&
        status.st_uid == ::geteuid() && (status.st_mode & S_IWUSR) == 0) {
        return SystemCause::read_only;
    }
    return cause;
}

}  // namespace velmora
