#include <windows.h>

#include <algorithm>
#include <stdexcept>

#include "flushed_writes.h"

namespace velmora::bench {

void write_flushed(const std::filesystem::path& file, const char* bytes, std::size_t size, Opening opening)
{
    const HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr,
                                      opening == Opening::create_new ? CREATE_NEW : TRUNCATE_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) throw std::runtime_error("the floor cannot open " + file.string());
    std::size_t done = 0;
    while (done < size) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
        DWORD wrote = 0;
        if (!WriteFile(handle, bytes + done, chunk, &wrote, nullptr) || wrote == 0) break;
        done += wrote;
    }
    const bool flushed = done == size && FlushFileBuffers(handle);
    CloseHandle(handle);
    if (!flushed) throw std::runtime_error("the floor cannot write " + file.string());
}

// Windows flushes a folder's entries with the file system's own journal; a
// program has no call for it, and the clean-up makes none either.
void flush_folder(const std::filesystem::path&) {}

}  // namespace velmora::bench
