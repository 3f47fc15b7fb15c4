#include "files/in_place_rewrite.h"

#include <cstring>
#include <optional>
#include <string>

#include "failure_messages.h"
#include "files/original_copy.h"

namespace velmora {

namespace {

// Compared a block at a time: checking holds no second copy of the file in memory.
constexpr std::size_t kCompareBlock = 64 * 1024;

// Another program's save since the read shows in the identity, or, where file
// times are coarse (FAT keeps two seconds), only in the bytes: they are read
// back through the handle that will write. The refusal, if any.
std::optional<CleanupError> changed_since_read(const std::filesystem::path& file, OpenedFile& target,
                                               const FileContent& original, std::string& block)
{
    FileIdentity now;
    if (const std::optional<SystemError> error = target.identity(now)) {
        return cannot_query_file(file, describe(*error));
    }
    if (now != original.identity) return changed_by_another_program(file);
    const std::string_view expected(original.bytes);
    std::size_t offset = 0;
    for (;;) {
        std::size_t count = 0;
        if (const std::optional<SystemError> error = target.read_at(offset, block.data(), block.size(), count)) {
            return cannot_read(file, describe(*error));
        }
        if (count == 0) break;
        if (count > expected.size() - offset || std::memcmp(block.data(), expected.data() + offset, count) != 0) {
            return changed_by_another_program(file);
        }
        offset += count;
    }
    if (offset < expected.size()) {
        if (!target.identity(now) && now != original.identity) return changed_by_another_program(file);
        return read_ended_early(file, offset, expected.size());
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

std::optional<KeptCopy> rewrite_file_in_place(const std::filesystem::path& file, const FileContent& original,
                                              std::string_view replacement)
{
    const std::unique_ptr<OpenedFile> target = open_for_rewrite(file);
    // Made before the copy, so that running out of memory cannot leave the copy behind.
    std::string block(kCompareBlock, '\0');

    // From here until the file holds all of its new bytes or all of its old
    // ones again, flushed, a flushed copy of the old ones lies beside it.
    const OriginalCopy copy = save_original_copy(file, *target, original.bytes);
    CopyRemovedOnFailure guard(copy);
    const std::optional<CleanupError> refusal = changed_since_read(file, *target, original, block);
    guard.hand_over();
    if (refusal) throw without_copy(copy, *refusal);

    // Room first, so that a full disk is met before any byte of the file changes.
    std::optional<SystemError> error;
    if (replacement.size() > original.bytes.size()) error = target->reserve(replacement.size());
    if (!error) error = target->replace_content(replacement);
    if (!error) return remove_original_copy(copy);

    // The copy stays until the original bytes are back in full and flushed.
    if (const std::optional<SystemError> restore_error = target->replace_content(original.bytes)) {
        throw write_and_restore_failed(file, describe(*error), describe(*restore_error), copy.name);
    }
    throw without_copy(copy, write_failed_and_restored(file, describe(*error)));
}

}  // namespace velmora
