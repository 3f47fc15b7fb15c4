// Whole-file reads and the in-place rewrite on POSIX systems.
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "files/bounded_read.h"
#include "files/file_call_seam.h"
#include "files/file_io.h"
#include "encodings/text_checks.h"
#include "velmora/engine.h"

namespace velmora {

namespace {

// The user's language where its text is UTF-8; otherwise English, which is
// ASCII: a message in another encoding would vanish from the window.
std::string system_words(int error)
{
    if (const locale_t user = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(nullptr))) {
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

SystemErrorText system_error_text(int error) { return {system_words(error), cause_of(static_cast<unsigned long>(error))}; }

SystemErrorText write_refusal_text(const std::filesystem::path& file, int error)
{
    return {system_words(error), cause_of_write_refusal(file, static_cast<unsigned long>(error))};
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0) ::close(fd_);  // never again on EINTR: the descriptor is gone either way
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    [[nodiscard]] int get() const { return fd_; }

private:
    int fd_;
};

// A system call through the fault seam, made again while a signal interrupts
// it. `call` returns a negative value with errno set when it fails.
template <class Call>
auto seam_call(FileCall kind, Call call)
{
    for (;;) {
        const Fault fault = next_fault(kind);
        decltype(call()) result = -1;
        if (fault.kind == Fault::Kind::error) {
            errno = static_cast<int>(fault.error);
        } else {
            result = call();
        }
        if (result >= 0 || errno != EINTR) return result;
    }
}

// A read or write of at most `count` bytes (never 0) through the fault seam,
// made again while a signal interrupts it: the count moved, or -1 with errno set.
template <class Transfer>
ssize_t seam_transfer(FileCall kind, std::size_t count, Transfer transfer)
{
    for (;;) {
        const Fault fault = next_fault(kind);
        ssize_t moved = -1;
        switch (fault.kind) {
        case Fault::Kind::error: errno = static_cast<int>(fault.error); break;
        case Fault::Kind::zero_count: return 0;
        case Fault::Kind::short_count: moved = transfer(std::max<std::size_t>(1, count / 2)); break;
        case Fault::Kind::none: moved = transfer(count); break;
        }
        if (moved >= 0 || errno != EINTR) return moved;
    }
}

int open_path(const std::filesystem::path& path, int flags)
{
    return seam_call(FileCall::open, [&] { return ::open(path.c_str(), flags); });
}

int flush(int fd)
{
    return seam_call(FileCall::flush, [&] { return ::fsync(fd); });
}

FileIdentity identity_of(const struct stat& status)
{
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
            static_cast<std::uint64_t>(status.st_size),
            static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
}

std::optional<SystemError> try_status_of(int fd, FileIdentity& now)
{
    struct stat status {};
    if (seam_call(FileCall::status, [&] { return ::fstat(fd, &status); }) != 0) {
        return SystemError{static_cast<unsigned long>(errno)};
    }
    now = identity_of(status);
    return std::nullopt;
}

OrFailure<FileIdentity> status_of(int fd)
{
    FileIdentity now;
    if (const std::optional<SystemError> error = try_status_of(fd, now)) {
        return FileFailure{.what = FileFailure::What::cannot_query, .reason = describe(*error)};
    }
    return now;
}

// 0, or the errno of the first failure.
int write_all_at(int fd, std::string_view bytes, off_t offset)
{
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t moved = seam_transfer(FileCall::write, bytes.size() - done, [&](std::size_t count) {
            return ::pwrite(fd, bytes.data() + done, count, offset + static_cast<off_t>(done));
        });
        if (moved < 0) return errno;
        if (moved == 0) return EIO;  // no progress: trying again would loop for ever
        done += static_cast<std::size_t>(moved);
    }
    return 0;
}

// How a file system says it does not offer a call at all: some (shared
// folders of virtual machines, some network shares) cannot flush a folder,
// rename without replacing or reserve room without lengthening a file.
bool not_offered(int error) { return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP; }

// What the descriptor of a file opened here is, for the system's copy call.
class HasDescriptor {
public:
    virtual ~HasDescriptor() = default;
    [[nodiscard]] virtual int descriptor() const = 0;
};

// Copies the first `count` bytes of `from` into `to`, by the system where it
// can (copy_file_range: no bytes pass through this process, and file
// systems that can share blocks do): 0, or the errno of the first failure.
int copy_start(int from, int to, std::uint64_t count)
{
    const auto size = static_cast<off_t>(count);
    off_t in = 0;
    off_t out = 0;
    bool by_system = true;
    std::string block;
    while (out < size) {
        const auto left = static_cast<std::size_t>(size - out);
        ssize_t moved = -1;
        if (by_system) {
            moved = seam_transfer(FileCall::write, std::min<std::size_t>(left, 1U << 30), [&](std::size_t count) {
                return ::copy_file_range(from, &in, to, &out, count, 0);
            });
            if (moved < 0 && (not_offered(errno) || errno == EXDEV)) {
                by_system = false;  // file systems that cannot: the bytes are read and written here
                continue;
            }
        } else {
            if (block.empty()) block.resize(1024 * 1024);
            moved = seam_transfer(FileCall::read, std::min(left, block.size()), [&](std::size_t count) {
                return ::pread(from, block.data(), count, in);
            });
            if (moved > 0) {
                if (const int error = write_all_at(to, std::string_view(block.data(), static_cast<std::size_t>(moved)), out)) {
                    return error;
                }
                in += moved;
                out += moved;
            }
        }
        if (moved < 0) return errno;
        // The file ended before its size, or no progress: never a short copy.
        if (moved == 0) return EIO;
    }
    return 0;
}

int write_and_flush(int fd, const NewFileContent& content)
{
    if (content.copy_of != nullptr) {
        const auto* source = dynamic_cast<const HasDescriptor*>(content.copy_of);
        if (source == nullptr) return EINVAL;
        if (const int error = copy_start(source->descriptor(), fd, content.copy_size)) return error;
    } else if (const int error = write_all_at(fd, content.bytes, 0)) {
        return error;
    }
    return flush(fd) == 0 ? 0 : errno;
}

// Writes the bytes from offset 0, cuts the file to their length and flushes it.
std::optional<SystemError> replace_content_of(int fd, std::string_view bytes)
{
    if (const int error = write_all_at(fd, bytes, 0)) return SystemError{static_cast<unsigned long>(error)};
    const auto length = static_cast<off_t>(bytes.size());
    if (seam_call(FileCall::set_length, [&] { return ::ftruncate(fd, length); }) != 0 || flush(fd) != 0) {
        return SystemError{static_cast<unsigned long>(errno)};
    }
    return std::nullopt;
}

// The path the system knows an open file by; none, errno set, where /proc is not mounted.
std::optional<std::filesystem::path> path_of_descriptor(int fd)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    std::string target(PATH_MAX, '\0');
    ssize_t length = -1;
    if (seam_call(FileCall::resolve, [&] {
            length = ::readlink(self.c_str(), target.data(), target.size());
            return length >= 0 ? 0 : -1;
        }) != 0) {
        return std::nullopt;
    }
    if (static_cast<std::size_t>(length) == target.size()) {  // cut short
        errno = ENAMETOOLONG;
        return std::nullopt;
    }
    target.resize(static_cast<std::size_t>(length));
    return target;
}

// The path with every link followed; none, errno set, when it cannot be.
std::optional<std::filesystem::path> resolved_path(const std::filesystem::path& file)
{
    char* resolved = nullptr;
    if (seam_call(FileCall::resolve, [&] {
            resolved = ::realpath(file.c_str(), nullptr);
            return resolved != nullptr ? 0 : -1;
        }) != 0) {
        return std::nullopt;
    }
    std::filesystem::path path(resolved);
    std::free(resolved);
    return path;
}


std::optional<SystemError> read_at_of(int fd, std::uint64_t offset, char* into, std::size_t count, std::size_t& moved)
{
    const ssize_t result = seam_transfer(FileCall::read, count, [&](std::size_t most) {
        return ::pread(fd, into, most, static_cast<off_t>(offset));
    });
    if (result < 0) return SystemError{static_cast<unsigned long>(errno)};
    moved = static_cast<std::size_t>(result);
    return std::nullopt;
}

class PosixReadableFile : public ReadableFile, public HasDescriptor {
public:
    explicit PosixReadableFile(int fd) : fd_(fd) {}

    [[nodiscard]] std::optional<SystemError> identity(FileIdentity& now) override
    {
        return try_status_of(fd_.get(), now);
    }

    [[nodiscard]] std::optional<SystemError> read_at(std::uint64_t offset, char* into, std::size_t count,
                                                     std::size_t& moved) override
    {
        return read_at_of(fd_.get(), offset, into, count, moved);
    }

    [[nodiscard]] int descriptor() const override { return fd_.get(); }

private:
    FileDescriptor fd_;
};

class PosixScratchFile : public ScratchFile, public HasDescriptor {
public:
    explicit PosixScratchFile(int fd) : fd_(fd) {}

    [[nodiscard]] std::optional<SystemError> append(std::string_view bytes) override
    {
        if (const int error = write_all_at(fd_.get(), bytes, static_cast<off_t>(size_))) {
            return SystemError{static_cast<unsigned long>(error)};
        }
        size_ += bytes.size();
        return std::nullopt;
    }

    [[nodiscard]] std::uint64_t size() const override { return size_; }
    [[nodiscard]] int descriptor() const override { return fd_.get(); }

private:
    FileDescriptor fd_;
    std::uint64_t size_ = 0;
};

class PosixOpenedFile : public OpenedFile, public HasDescriptor {
public:
    PosixOpenedFile(int fd, const std::filesystem::path& file) : fd_(fd), file_(file) {}

    [[nodiscard]] int descriptor() const override { return fd_.get(); }

    [[nodiscard]] std::optional<SystemError> identity(FileIdentity& now) override
    {
        return try_status_of(fd_.get(), now);
    }

    [[nodiscard]] std::optional<SystemError> read_at(std::uint64_t offset, char* into, std::size_t count,
                                                     std::size_t& moved) override
    {
        return read_at_of(fd_.get(), offset, into, count, moved);
    }

    [[nodiscard]] std::optional<SystemError> reserve(std::uint64_t size) override
    {
        // Room past the end with the length kept: an end right after this
        // leaves the file exactly as it was.
        if (seam_call(FileCall::reserve, [&] {
                return ::fallocate(fd_.get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size));
            }) == 0) {
            return std::nullopt;
        }
        if (!not_offered(errno)) return SystemError{static_cast<unsigned long>(errno)};
        // The file is made longer instead; where the file system cannot
        // allocate ahead at all, the C library writes zero bytes past the end.
        // Bytes within the old length stay as they are.
        const int result = seam_call(FileCall::reserve, [&] {
            const int error = ::posix_fallocate(fd_.get(), 0, static_cast<off_t>(size));
            errno = error;
            return error == 0 ? 0 : -1;
        });
        if (result != 0) return SystemError{static_cast<unsigned long>(errno)};
        return std::nullopt;
    }

    [[nodiscard]] std::optional<SystemError> replace_content(std::string_view bytes) override
    {
        return replace_content_of(fd_.get(), bytes);
    }

    [[nodiscard]] std::optional<SystemError> write_at(std::uint64_t offset, std::string_view bytes) override
    {
        if (const int error = write_all_at(fd_.get(), bytes, static_cast<off_t>(offset))) {
            return SystemError{static_cast<unsigned long>(error)};
        }
        return std::nullopt;
    }

    [[nodiscard]] std::optional<SystemError> write_from(ScratchFile& scratch) override
    {
        const auto* source = dynamic_cast<const HasDescriptor*>(&scratch);
        if (source == nullptr) return SystemError{EINVAL};
        if (const int error = copy_start(source->descriptor(), fd_.get(), scratch.size())) {
            return SystemError{static_cast<unsigned long>(error)};
        }
        return std::nullopt;
    }

    [[nodiscard]] std::optional<SystemError> end_at_and_flush(std::uint64_t size) override
    {
        const auto length = static_cast<off_t>(size);
        if (seam_call(FileCall::set_length, [&] { return ::ftruncate(fd_.get(), length); }) != 0 ||
            flush(fd_.get()) != 0) {
            return SystemError{static_cast<unsigned long>(errno)};
        }
        return std::nullopt;
    }

    [[nodiscard]] std::optional<SystemErrorText> real_file(std::filesystem::path& real, bool& moved) override
    {
        struct stat opened {};
        struct stat named {};
        // Identities asked only to find the file: calls of the kind that resolves paths.
        if (seam_call(FileCall::resolve, [&] { return ::fstat(fd_.get(), &opened); }) != 0) {
            return system_error_text(errno);
        }
        moved = false;
        if (seam_call(FileCall::resolve, [&] { return ::lstat(file_.c_str(), &named); }) == 0 &&
            same_file(named, opened)) {
            real = file_;
            return std::nullopt;
        }
        // The link is followed from the descriptor, not by its path again: a
        // link changed since the file was opened must not put the copy beside another file.
        std::optional<std::filesystem::path> found = path_of_descriptor(fd_.get());
        if (!found) found = resolved_path(file_);  // where /proc is not mounted
        if (!found) return system_error_text(errno);
        // Checked, since /proc names a removed file "… (deleted)", and a path resolved again may lead elsewhere.
        struct stat there {};
        if (seam_call(FileCall::resolve, [&] { return ::stat(found->c_str(), &there); }) != 0) {
            if (errno != ENOENT && errno != ENOTDIR) return system_error_text(errno);
            moved = true;
        } else {
            moved = !same_file(there, opened);
        }
        real = *std::move(found);
        return std::nullopt;
    }

private:
    static bool same_file(const struct stat& a, const struct stat& b)
    {
        return !S_ISLNK(a.st_mode) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    }

    FileDescriptor fd_;
    std::filesystem::path file_;
};

std::filesystem::path folder_of(const std::filesystem::path& file)
{
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

NewFileOutcome failed(int error)
{
    NewFileOutcome outcome{std::nullopt, system_error_text(error), false, std::nullopt, {}};
    outcome.name_too_long = error == ENAMETOOLONG;
    return outcome;
}

NewFileOutcome made(const std::filesystem::path& name) { return {name, std::nullopt, false, std::nullopt, {}}; }

// The outcome of a failure after `name` was made: it is removed again, or named as left.
NewFileOutcome removed_after(NewFileOutcome outcome, int folder, const std::filesystem::path& name)
{
    if (seam_call(FileCall::remove, [&] { return ::unlinkat(folder, name.filename().c_str(), 0); }) != 0) {
        outcome.left = name;
        outcome.left_error = system_error_text(errno);
    }
    return outcome;
}

NewFileOutcome removed_after(int error, int folder, const std::filesystem::path& name)
{
    return removed_after(failed(error), folder, name);
}

// The folder is flushed so that the copy's new name survives a power cut
// before the file's first byte is overwritten. The folder is held only as a
// path (O_PATH), which a flush cannot take: it is opened for reading here.
// Where that is refused (a folder the user may write in but not list, a drop
// box) or the file system flushes no folder, the whole file system is flushed
// through the copy (syncfs), which writes the folder's entry with everything
// else; it costs more only where other programs have much unwritten.
NewFileOutcome flushed_in_folder(int folder, int copy, const std::filesystem::path& name)
{
    const FileDescriptor readable(
        seam_call(FileCall::open, [&] { return ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
    if (readable.get() >= 0) {
        if (flush(readable.get()) == 0) return made(name);
        if (!not_offered(errno)) return removed_after(errno, folder, name);
    }
    if (seam_call(FileCall::flush, [&] { return ::syncfs(copy); }) != 0 && !not_offered(errno)) {
        return removed_after(errno, folder, name);
    }
    return made(name);
}

// The owner and permissions a new file takes from another, when they could be had.
using Model = std::optional<struct stat>;

Model model_of(const std::filesystem::path& like)
{
    struct stat status {};
    if (seam_call(FileCall::permissions, [&] { return ::stat(like.c_str(), &status); }) != 0) return std::nullopt;
    return status;
}

// Gives the new file the owner, group and permissions of the model, as far
// as the user may: a copy put back over a file then changes nothing of it.
// None of this is a reason to refuse: without it the copy stays private to
// the user, which loses nothing.
void take_owner_and_permissions(int fd, const Model& model)
{
    if (!model) return;
    // Only the owner may give a file away, and only to a group they are in.
    mode_t mode = model->st_mode & 0777;
    if (seam_call(FileCall::permissions, [&] { return ::fchown(fd, model->st_uid, model->st_gid); }) != 0 &&
        seam_call(FileCall::permissions, [&] { return ::fchown(fd, static_cast<uid_t>(-1), model->st_gid); }) != 0) {
        // The copy stays in the user's own group, which the file's group
        // bits were never meant for.
        mode &= ~static_cast<mode_t>(S_IRWXG);
    }
    (void)seam_call(FileCall::permissions, [&] { return ::fchmod(fd, mode); });
}

// Writes the bytes to a file without a name, then links it under the first
// free name: a name never shows a part-made file, and nothing is left to
// remove when writing fails.
NewFileOutcome link_first_free(int folder, int unnamed, std::span<const std::filesystem::path> names,
                               const NewFileContent& content, const Model& model)
{
    take_owner_and_permissions(unnamed, model);
    if (const int error = write_and_flush(unnamed, content)) return failed(error);
    const std::string self = "/proc/self/fd/" + std::to_string(unnamed);
    for (const std::filesystem::path& name : names) {
        if (seam_call(FileCall::link, [&] {
                return ::linkat(AT_FDCWD, self.c_str(), folder, name.filename().c_str(), AT_SYMLINK_FOLLOW);
            }) == 0) {
            return flushed_in_folder(folder, unnamed, name);
        }
        if (errno != EEXIST) return failed(errno);
    }
    return {};
}

// Gives the complete file `passing` the name `name` without replacing
// anything: 0, or the errno (EEXIST when the name is taken).
int rename_without_replacing(int folder, const std::filesystem::path& passing, const std::filesystem::path& name)
{
    const std::filesystem::path from_name = passing.filename();
    const std::filesystem::path to_name = name.filename();
    const char* from = from_name.c_str();
    const char* to = to_name.c_str();
    if (seam_call(FileCall::rename, [&] { return ::renameat2(folder, from, folder, to, RENAME_NOREPLACE); }) == 0) {
        return 0;
    }
    if (!not_offered(errno)) return errno;
    // A second link and the removal of the first do the same (NFS).
    if (seam_call(FileCall::link, [&] { return ::linkat(folder, from, folder, to, 0); }) == 0) {
        if (seam_call(FileCall::remove, [&] { return ::unlinkat(folder, from, 0); }) == 0) return 0;
        // Both names now show the complete file: the lasting one goes again,
        // so that a failure leaves at most the passing one, as it does elsewhere.
        const int error = errno;
        (void)seam_call(FileCall::remove, [&] { return ::unlinkat(folder, to, 0); });
        return error;
    }
    if (!not_offered(errno) && errno != EPERM) return errno;
    // Neither (shared folders of virtual machines, FUSE): the name is found
    // free, then taken. Only a program making that very name in between could
    // see its file replaced.
    struct stat status {};
    if (seam_call(FileCall::resolve, [&] { return ::fstatat(folder, to, &status, AT_SYMLINK_NOFOLLOW); }) == 0) {
        return EEXIST;
    }
    if (errno != ENOENT) return errno;
    if (seam_call(FileCall::rename, [&] { return ::renameat(folder, from, folder, to); }) != 0) return errno;
    return 0;
}

// Creates the file exclusively under the first free passing name, writes and
// flushes it, and only then gives it the first free lasting name: a crash
// meanwhile leaves a passing name, never a lasting one on a part-made file.
NewFileOutcome create_and_rename(int folder, const NewFileNames& names, const NewFileContent& content,
                                 const Model& model)
{
    if (names.passing.empty()) return failed(ENAMETOOLONG);
    for (const std::filesystem::path& passing : names.passing) {
        const FileDescriptor fd(seam_call(FileCall::create, [&] {
            return ::openat(folder, passing.filename().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        }));
        if (fd.get() < 0) {
            if (errno == EEXIST) continue;
            return failed(errno);
        }
        take_owner_and_permissions(fd.get(), model);
        if (const int error = write_and_flush(fd.get(), content)) return removed_after(error, folder, passing);
        for (const std::filesystem::path& name : names.lasting) {
            const int error = rename_without_replacing(folder, passing, name);
            if (error == 0) return flushed_in_folder(folder, fd.get(), name);
            if (error != EEXIST) return removed_after(error, folder, passing);
        }
        return removed_after(NewFileOutcome{}, folder, passing);  // every lasting name is taken
    }
    return {};
}

}  // namespace

SystemErrorText describe(SystemError error) { return system_error_text(static_cast<int>(error.code)); }

OrFailure<FileContent> read_file(const std::filesystem::path& file, Expected expected)
{
    const FileDescriptor fd(open_path(file, O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        return FileFailure{.what = FileFailure::What::cannot_open_for_reading, .reason = system_error_text(errno)};
    }
    const ReadSome read_some = [&](char* into, std::size_t count) -> std::variant<std::size_t, SystemErrorText> {
        const ssize_t moved =
            seam_transfer(FileCall::read, count, [&](std::size_t most) { return ::read(fd.get(), into, most); });
        if (moved < 0) return system_error_text(errno);
        return static_cast<std::size_t>(moved);
    };
    return read_whole([&] { return status_of(fd.get()); }, expected, read_some);
}

std::unique_ptr<ScratchFile> scratch_file_in(const std::filesystem::path& folder)
{
    // Where the file lies, so that the system copies within one file system.
    const int fd = seam_call(FileCall::create, [&] {
        return ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    });
    if (fd < 0) return nullptr;
    return std::make_unique<PosixScratchFile>(fd);
}

OrFailure<std::unique_ptr<ReadableFile>> open_for_reading(const std::filesystem::path& file)
{
    const int fd = open_path(file, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return FileFailure{.what = FileFailure::What::cannot_open_for_reading, .reason = system_error_text(errno)};
    }
    return std::make_unique<PosixReadableFile>(fd);
}

OrFailure<std::unique_ptr<OpenedFile>> open_for_rewrite(const std::filesystem::path& file)
{
    // No O_TRUNC: nothing of the file is lost until every new byte is ready to go.
    const int fd = open_path(file, O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        return FileFailure{.what = FileFailure::What::cannot_open_for_writing,
                           .reason = write_refusal_text(file, errno)};
    }
    return std::make_unique<PosixOpenedFile>(fd, file);
}

std::size_t longest_name_in(const std::filesystem::path& folder)
{
    // Never past NAME_MAX bytes: FAT and exFAT count a name in UTF-16 units
    // but report how many bytes its longest could take, and NAME_MAX bytes
    // never make more than NAME_MAX units.
    const long longest = seam_call(FileCall::resolve, [&] { return ::pathconf(folder.c_str(), _PC_NAME_MAX); });
    if (longest <= 0) return NAME_MAX;
    return std::min<std::size_t>(static_cast<std::size_t>(longest), NAME_MAX);
}

NewFileOutcome create_new_file(const NewFileNames& names, const NewFileContent& content,
                               const std::filesystem::path& like)
{
    // Only as far as the *at calls need it: a folder may be one the user may
    // write in but not list.
    const FileDescriptor folder(open_path(folder_of(names.lasting.front()), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) return failed(errno);
    const Model model = model_of(like);
    // An unnamed file gets its name through /proc; where that is not mounted
    // (some containers), a passing name serves.
    if (::access("/proc/self/fd", X_OK) != 0) return create_and_rename(folder.get(), names, content, model);
    const FileDescriptor unnamed(seam_call(FileCall::create, [&] {
        return ::openat(folder.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    }));
    if (unnamed.get() >= 0) return link_first_free(folder.get(), unnamed.get(), names.lasting, content, model);
    // File systems without unnamed files (FAT, some network shares) say so with one of these.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return failed(errno);
    return create_and_rename(folder.get(), names, content, model);
}

std::optional<SystemErrorText> remove_file(const std::filesystem::path& file)
{
    if (seam_call(FileCall::remove, [&] { return ::unlink(file.c_str()); }) != 0) return system_error_text(errno);
    // Only so that the removal outlasts a power cut: a copy that came back
    // would lie beside a complete file, and is no loss. A failure is not reported.
    const FileDescriptor folder(open_path(folder_of(file), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0) (void)flush(folder.get());
    return std::nullopt;
}

OrFailure<bool> existing_regular_file(const std::filesystem::path& path)
{
    struct stat status {};
    if (seam_call(FileCall::status, [&] { return ::stat(path.c_str(), &status); }) == 0) {
        return S_ISREG(status.st_mode);
    }
    // Nothing there: no such file, a folder on the path missing or no
    // folder, or a link that leads nowhere. Any other error says nothing of
    // whether the file is there.
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return false;
    return FileFailure{.what = FileFailure::What::cannot_open_for_reading, .reason = system_error_text(error)};
}

}  // namespace velmora
