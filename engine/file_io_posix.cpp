#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "file_io.h"
#include "failure_messages.h"
#include "velmora/engine.h"

namespace velmora {

namespace {

std::string system_error_text(int error) { return std::strerror(error); }

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    [[nodiscard]] int get() const { return fd_; }

private:
    int fd_;
};

// Returns 0 or the errno of the first failure.
int write_all_at_start(int fd, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// Writes the bytes from offset 0, cuts the file to their length and flushes it.
int replace_content(int fd, std::string_view bytes)
{
    if (const int error = write_all_at_start(fd, bytes)) return error;
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) return errno;
    if (::fsync(fd) != 0) return errno;
    return 0;
}

}  // namespace

std::string read_file_bytes(const std::filesystem::path& file)
{
    const FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        throw cannot_open_for_reading(file, system_error_text(errno));
    }
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) {
        throw cannot_read(file, system_error_text(errno));
    }
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(status.st_size) + 1);
    std::size_t done = 0;
    for (;;) {
        if (done == bytes.size()) bytes.resize(bytes.size() * 2);
        const ssize_t n = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw cannot_read(file, system_error_text(errno));
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

void rewrite_file_in_place(const std::filesystem::path& file, std::string_view original,
                           std::string_view replacement)
{
    // No O_TRUNC: nothing of the file is lost until every new byte is ready to go.
    const FileDescriptor fd(::open(file.c_str(), O_WRONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        throw cannot_open_for_writing(file, system_error_text(errno));
    }
    const int error = replace_content(fd.get(), replacement);
    if (error == 0) return;

    // The original bytes fit in blocks the file already had, so putting them back
    // succeeds where the longer new content ran out of room.
    if (const int restore_error = replace_content(fd.get(), original)) {
        throw write_and_restore_failed(file, system_error_text(error), system_error_text(restore_error));
    }
    throw write_failed_and_restored(file, system_error_text(error));
}

}  // namespace velmora
