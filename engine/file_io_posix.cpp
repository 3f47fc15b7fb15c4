/*
 * Reads a whole file into memory, rewrites an existing one in place and creates new ones, all
 * through POSIX descriptors. An identity taken from fstat ties the steps together: read_file()
 * returns it with the bytes, and open_for_rewrite() takes it afresh from the file it opened, so
 * that a caller can compare the two before replace_content() overwrites anything. Rewriting and
 * creating share one routine that writes, cuts and flushes. Failures to read or open for rewriting
 * are thrown, while failures to write come back as the system's error text.
 */
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "failure_messages.h"
#include "file_io.h"
#include "text_checks.h"
#include "velmora/engine.h"

namespace velmora {

namespace {

// The user's language where its text is UTF-8; otherwise English, which is
// ASCII: a message in another encoding would vanish from the window.
SystemErrorText system_error_text(int error)
{
    if (const locale_t user = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(nullptr))) {
        // Both texts are copied into strings before freelocale(), since the pointers may not
        // outlive the locale.
        const std::string codeset = nl_langinfo_l(CODESET, user);
        std::string text = strerror_l(error, user);
        freelocale(user);
        if (codeset == "UTF-8" && first_invalid_utf8(text) == text.size()) return text;
    }
    if (const locale_t plain = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr))) {
        std::string text = strerror_l(error, plain);
        freelocale(plain);
        return text;
    }
    return "errno " + std::to_string(error);
}

// Owns one descriptor and closes it once, hence no copies. A negative value is accepted, so the
// result of open() can be wrapped first and checked afterwards.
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

FileIdentity identity_of(const struct stat& status)
{
    // The time is joined into nanoseconds: 2 s and 5 ns give 2000000005.
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
            static_cast<std::uint64_t>(status.st_size),
            static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
}

// Returns 0 or the errno of the first failure.
int write_all_at(int fd, std::string_view bytes, off_t offset)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A short write is carried on from where it stopped: if 4 of 10 bytes go out, the next
        // call writes 6 at offset + 4.
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;  // no progress: retrying would loop for ever
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// Writes the bytes from offset 0, cuts the file to their length and flushes it.
std::optional<SystemErrorText> replace_content_of(int fd, std::string_view bytes)
{
    // The cut comes after the write and matters when the new text is shorter: 7 bytes over an old
    // 10 would leave 3 old ones at the end. The flush comes last so that it covers both the bytes
    // and the new length.
    if (const int error = write_all_at(fd, bytes, 0)) return system_error_text(error);
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) return system_error_text(errno);
    if (::fsync(fd) != 0) return system_error_text(errno);
    return std::nullopt;
}

class PosixOpenedFile : public OpenedFile {
public:
    explicit PosixOpenedFile(int fd) : fd_(fd) {}
    void set_identity(const FileIdentity& identity) { identity_ = identity; }
    [[nodiscard]] FileIdentity identity() const override { return identity_; }
    [[nodiscard]] std::optional<SystemErrorText> replace_content(std::string_view bytes) override
    {
        return replace_content_of(fd_.get(), bytes);
    }

private:
    FileDescriptor fd_;
    FileIdentity identity_;
};

}  // namespace

FileContent read_file(const std::filesystem::path& file)
{
    const FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        throw cannot_open_for_reading(file, system_error_text(errno));
    }
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) {
        throw cannot_read(file, system_error_text(errno));
    }
    FileContent content{{}, identity_of(status)};
    ByteBuffer& bytes = content.bytes;
    // The spare byte lets a file of unchanged size reach its end without growing the buffer: 10
    // bytes leave room for 1, and the next read returns 0. It also keeps an empty file's buffer
    // from being zero long, which doubling could not enlarge.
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
    // A save by another program while we read would leave a mix of old and new.
    if (::fstat(fd.get(), &status) != 0 || identity_of(status) != content.identity || done != content.identity.size) {
        throw changed_by_another_program(file);
    }
    return content;
}

std::unique_ptr<OpenedFile> open_for_rewrite(const std::filesystem::path& file)
{
    // No O_TRUNC: nothing of the file is lost until every new byte is ready to go.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        throw cannot_open_for_writing(file, system_error_text(errno));
    }
    auto opened = std::make_unique<PosixOpenedFile>(fd);  // closes it on every way out
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        throw cannot_open_for_writing(file, system_error_text(errno));
    }
    opened->set_identity(identity_of(status));
    return opened;
}

NewFileResult create_new_file(const std::filesystem::path& file, std::string_view bytes)
{
    // O_EXCL makes the check for the name and the creation one step, so no other program can take
    // the name in between. Mode 0600 gives access to the owner alone.
    const FileDescriptor fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.get() < 0) {
        if (errno == EEXIST) return {true, std::nullopt};
        return {false, system_error_text(errno)};
    }
    return {false, replace_content_of(fd.get(), bytes)};
}

bool is_existing_regular_file(const std::filesystem::path& path)
{
    struct stat status {};
    // stat() follows links, so a link counts as what it leads to, and one that leads nowhere gives
    // false, as does a directory.
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace velmora
