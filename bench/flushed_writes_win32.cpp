#include <windows.h>

#include <algorithm>
#include <stdexcept>

#include "flushed_writes.h"

namespace velmora::bench {

void write_flushed(const std::filesystem::path& file, const char* bytes, std::size_t size, Opening opening)
{
    const DWORD disposition = opening == Opening::create_new ? CREATE_NEW
                              : opening == Opening::replace  ? CREATE_ALWAYS
                                                             : OPEN_EXISTING;
    const HANDLE handle =
        CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + file.string());
    std::size_t done = 0;
    while (done < size) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
        DWORD wrote = 0;
        if (!WriteFile(handle, bytes + done, chunk, &wrote, nullptr) || wrote == 0) break;
        done += wrote;
    }
    const bool flushed = done == size && SetEndOfFile(handle) && FlushFileBuffers(handle);
    CloseHandle(handle);
    if (!flushed) throw std::runtime_error("cannot write " + file.string());
}

// The floor flushes no folder on Windows. The clean-up flushes one once,
// after naming its copy, where the file system allows it: on Windows the
// floor is lower than the clean-up's own by that flush.
void flush_folder(const std::filesystem::path&) {}

}  // namespace velmora::bench
