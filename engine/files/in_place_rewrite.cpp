#include "files/in_place_rewrite.h"

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "files/original_copy.h"

namespace velmora {

namespace {

// Compared a block at a time: checking holds no second copy of the file in memory.
constexpr std::size_t kCompareBlock = 64 * 1024;

// Another program's save since the read shows in the identity, or, where file
// times are coarse (FAT keeps two seconds), only in the bytes: they are read
// back through the handle that will write. The refusal, if any.
std::optional<FileFailure> changed_since_read(OpenedFile& target, const FileContent& original, std::string& block)
{
    const FileFailure changed{.what = FileFailure::What::changed_by_another_program};
    FileIdentity now;
    if (const std::optional<SystemError> error = target.identity(now)) {
        return FileFailure{.what = FileFailure::What::cannot_query, .reason = describe(*error)};
    }
    if (now != original.identity) return changed;
    const std::string_view expected(original.bytes);
    std::size_t offset = 0;
    for (;;) {
        std::size_t count = 0;
        if (const std::optional<SystemError> error = target.read_at(offset, block.data(), block.size(), count)) {
            return FileFailure{.what = FileFailure::What::cannot_read, .reason = describe(*error)};
        }
        if (count == 0) break;
        if (count > expected.size() - offset || std::memcmp(block.data(), expected.data() + offset, count) != 0) {
            return changed;
        }
        offset += count;
    }
    if (offset < expected.size()) {
        if (!target.identity(now) && now != original.identity) return changed;
        return FileFailure{.what = FileFailure::What::read_ended_early, .at = offset, .size = expected.size()};
    }
    return std::nullopt;
}

// Removes the copy when an exception (running out of memory) ends the
// rewrite before the copy is handed over, that is before the file's first
// byte is written: the file is intact then, and the copy not needed.
class CopyRemovedOnFailure {
public:
    explicit CopyRemovedOnFailure(const OriginalCopy& copy) : copy_(copy) {}
    ~CopyRemovedOnFailure()
    {
        if (armed_) static_cast<void>(remove_file(copy_.name));
    }
    CopyRemovedOnFailure(const CopyRemovedOnFailure&) = delete;
    CopyRemovedOnFailure& operator=(const CopyRemovedOnFailure&) = delete;
    /// From here on, what becomes of the copy is decided, and told, by the caller.
    void hand_over() { armed_ = false; }

private:
    const OriginalCopy& copy_;
    bool armed_ = true;
};

}  // namespace

OrFailure<Rewritten> rewrite_file_in_place(const std::filesystem::path& file, const FileContent& original,
                                           std::string_view replacement)
{
    OrFailure<std::unique_ptr<OpenedFile>> opened = open_for_rewrite(file);
    if (auto* failure = std::get_if<FileFailure>(&opened)) return std::move(*failure);
    OpenedFile& target = *std::get<std::unique_ptr<OpenedFile>>(opened);
    // Made before the copy, so that running out of memory cannot leave the copy behind.
    std::string block(kCompareBlock, '\0');

    // From here until the file holds all of its new bytes or all of its old
    // ones again, flushed, a flushed copy of the old ones lies beside it.
    OrFailure<OriginalCopy> saved = save_original_copy(file, target, std::string_view(original.bytes));
    if (auto* failure = std::get_if<FileFailure>(&saved)) return std::move(*failure);
    const OriginalCopy& copy = std::get<OriginalCopy>(saved);
    CopyRemovedOnFailure guard(copy);
    std::optional<FileFailure> refusal = changed_since_read(target, original, block);
    guard.hand_over();
    if (refusal) return without_copy(copy, *std::move(refusal));

    // Room first, so that a full disk is met before any byte of the file changes;
    // past its end where the system can, so that an end right here leaves it as it was.
    std::optional<SystemError> error;
    if (replacement.size() > original.bytes.size()) error = target.reserve(replacement.size());
    if (!error) error = target.replace_content(replacement);
    if (!error) return remove_original_copy(copy);

    // The copy stays until the original bytes are back in full and flushed.
    if (const std::optional<SystemError> restore_error = target.replace_content(original.bytes)) {
        return FileFailure{.what = FileFailure::What::write_and_restore_failed,
                           .reason = describe(*error),
                           .restore_reason = describe(*restore_error),
                           .saved_as = copy.name};
    }
    return without_copy(copy,
                        FileFailure{.what = FileFailure::What::write_failed_and_restored, .reason = describe(*error)});
}

}  // namespace velmora
