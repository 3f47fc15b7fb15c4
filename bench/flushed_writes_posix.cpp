/*
 * Writes a file or syncs a folder through raw descriptors, since fsync needs one; failures throw
 * after the descriptor is closed.
 */
#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

#include "flushed_writes.h"

namespace velmora::bench {

void write_flushed(const std::filesystem::path& file, const char* bytes, std::size_t size, Opening opening)
{
    // O_EXCL makes create_new fail on a file that already exists.
    const int flags = opening == Opening::create_new ? O_WRONLY | O_CREAT | O_EXCL : O_WRONLY | O_TRUNC;
    const int fd = ::open(file.c_str(), flags, 0600);
    if (fd < 0) throw std::runtime_error("the floor cannot open " + file.string());
    std::size_t done = 0;
    while (done < size) {
        // A write may take fewer bytes than asked, so the loop resumes at done.
        const ssize_t wrote = ::write(fd, bytes + done, size - done);
        if (wrote <= 0) break;
        done += static_cast<std::size_t>(wrote);
    }
    const bool flushed = done == size && ::fsync(fd) == 0;
    ::close(fd);
    if (!flushed) throw std::runtime_error("the floor cannot write " + file.string());
}

void flush_folder(const std::filesystem::path& folder)
{
    // Folders cannot be opened for writing; a read-only descriptor is enough for fsync.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    const bool flushed = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!flushed) throw std::runtime_error("the floor cannot flush " + folder.string());
}

}  // namespace velmora::bench
