#include "files/streamed_rewrite.h"

#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "bytes/digest.h"
#include "files/file_blocks.h"
#include "files/original_copy.h"

namespace velmora {

namespace {

// Writes what comes into the file from its first byte on, keeping the first
// failure and the digest of what was written.
class FileWriter : public ByteSink {
public:
    explicit FileWriter(OpenedFile& file) : file_(&file) {}

    void write(std::string_view bytes) override
    {
        if (error_ || bytes.empty()) return;
        error_ = file_->write_at(written_.size(), bytes);
        if (!error_) written_.add(bytes);
    }

    void restart() override { written_ = Digest(); }

    [[nodiscard]] const std::optional<SystemError>& error() const { return error_; }
    [[nodiscard]] const Digest& written() const { return written_; }

private:
    OpenedFile* file_;
    Digest written_;
    std::optional<SystemError> error_;
};

// Opens the copy to be read in blocks, beside what it was read with.
struct CopyRead {
    std::unique_ptr<ReadableFile> file;
    std::unique_ptr<FileBlocks> blocks;
};

OrFailure<CopyRead> open_copy(const OriginalCopy& copy, std::size_t block_size)
{
    OrFailure<OpenedForReading> opened = open_to_read_in_blocks(copy.name, Expected::any_bytes);
    if (auto* failure = std::get_if<FileFailure>(&opened)) return std::move(*failure);
    OpenedForReading& read = std::get<OpenedForReading>(opened);
    CopyRead copy_read{std::move(read.file), nullptr};
    copy_read.blocks = std::make_unique<FileBlocks>(*copy_read.file, read.identity, block_size);
    return copy_read;
}

// Whether the copy holds exactly the bytes that were read: what a save by
// another program since the read would change, even where file times are
// coarse. A copy that could not be read is no sign of that.
std::optional<FileFailure> copy_differs(FileBlocks& copy, const StreamedRewrite& rewrite)
{
    if (copy.identity().size != rewrite.read.size) {
        return FileFailure{.what = FileFailure::What::changed_by_another_program};
    }
    copy.rewind();
    while (copy.next()) {
    }
    if (copy.failure()) return *copy.failure();
    if (copy.digest() != rewrite.read_digest) return FileFailure{.what = FileFailure::What::changed_by_another_program};
    return std::nullopt;
}

// The system's words for a failed call, or for a read of the copy that failed.
std::optional<SystemErrorText> words_for(const std::optional<SystemError>& error)
{
    if (error) return describe(*error);
    return std::nullopt;
}

std::optional<SystemErrorText> words_for(const FileBlocks& read)
{
    if (!read.failure()) return std::nullopt;
    if (!read.failure()->reason.words.empty()) return read.failure()->reason;
    return SystemErrorText("讀取原本內容的副本時中斷");
}

// Puts the copy's bytes back over the file, cut to their length and flushed,
// read afresh: a read of it that failed may not fail again.
std::optional<SystemErrorText> put_back(OpenedFile& target, const OriginalCopy& original)
{
    OrFailure<CopyRead> opened = open_copy(original, kLineBlockSize);
    if (auto* failure = std::get_if<FileFailure>(&opened)) {
        return failure->reason.words.empty() ? SystemErrorText("無法開啟原本內容的副本") : failure->reason;
    }
    FileBlocks& copy = *std::get<CopyRead>(opened).blocks;
    FileWriter writer(target);
    copy.rewind();
    while (const std::optional<LineBlock> block = copy.next()) writer.write(block->bytes);
    if (writer.error()) return describe(*writer.error());
    if (std::optional<SystemErrorText> error = words_for(copy)) return error;
    return words_for(target.end_at_and_flush(writer.written().size()));
}

}  // namespace

OrFailure<Rewritten> rewrite_file_streamed(const std::filesystem::path& file, const StreamedRewrite& rewrite,
                                           const NewContent& content)
{
    OrFailure<std::unique_ptr<OpenedFile>> opened = open_for_rewrite(file);
    if (auto* failure = std::get_if<FileFailure>(&opened)) return std::move(*failure);
    OpenedFile& target = *std::get<std::unique_ptr<OpenedFile>>(opened);

    // Another program's save since the read shows in the identity, or only in
    // the bytes: the identity is asked before the copy is made and after.
    FileIdentity now;
    if (const std::optional<SystemError> error = target.identity(now)) {
        return FileFailure{.what = FileFailure::What::cannot_query, .reason = describe(*error)};
    }
    if (now != rewrite.read) return FileFailure{.what = FileFailure::What::changed_by_another_program};

    // From here until the file holds all of its new bytes or all of its old
    // ones again, flushed, a flushed copy of the old ones lies beside it.
    OrFailure<OriginalCopy> saved = save_original_copy(file, target, NewFileContent(target, rewrite.read.size));
    if (auto* failure = std::get_if<FileFailure>(&saved)) return std::move(*failure);
    const OriginalCopy& copy = std::get<OriginalCopy>(saved);

    if (const std::optional<SystemError> error = target.identity(now)) {
        return without_copy(copy, FileFailure{.what = FileFailure::What::cannot_query, .reason = describe(*error)});
    }
    if (now != rewrite.read) return without_copy(copy, FileFailure{.what = FileFailure::What::changed_by_another_program});
    std::optional<FileFailure> refusal;
    std::optional<SystemErrorText> error;
    std::optional<FileFailure> copy_unread;  // what stopped the copy's reading, where that stopped the write
    bool writing = false;
    try {
        // Read in a scope of its own: on Windows a copy open for reading cannot be removed.
        OrFailure<CopyRead> opened_copy = open_copy(copy, rewrite.block_size);
        if (auto* failure = std::get_if<FileFailure>(&opened_copy)) return without_copy(copy, std::move(*failure));
        FileBlocks& original = *std::get<CopyRead>(opened_copy).blocks;
        refusal = copy_differs(original, rewrite);
        // Room first, so that a full disk is met before any byte of the file changes;
        // past its end where the system can, so that an end right here leaves it as it was.
        if (!refusal && rewrite.new_size > rewrite.read.size) error = words_for(target.reserve(rewrite.new_size));
        if (!refusal && !error) {
            writing = true;
            if (content.scratch != nullptr) {
                // Written once already, by this program, to a file no other can open.
                error = words_for(target.write_from(*content.scratch));
                if (!error && content.scratch->size() != rewrite.new_size) {
                    error = SystemErrorText("暫存的整理結果不完整");
                }
            } else {
                FileWriter writer(target);
                if (content.bytes) {
                    writer.write(*content.bytes);
                } else {
                    content.make(original, writer);
                }
                error = writer.error() ? words_for(writer.error()) : words_for(original);
                if (!writer.error() && original.failure()) copy_unread = original.failure();
                // Made again from the same bytes, the content is what it was; were it
                // not, the original goes back rather than anything else.
                if (!error && (writer.written().size() != rewrite.new_size ||
                               writer.written().value() != rewrite.new_digest)) {
                    error = SystemErrorText("再次整理的結果與第一次不同");
                }
            }
            if (!error) error = words_for(target.end_at_and_flush(rewrite.new_size));
        }
    } catch (const std::bad_alloc&) {
        // Before the first write the file is intact and the copy not needed;
        // after it, the original goes back like after any failed write.
        if (!writing) {
            static_cast<void>(remove_file(copy.name));
            throw;
        }
        error = SystemErrorText("記憶體不足", SystemCause::out_of_memory);
    }
    if (refusal) return without_copy(copy, *std::move(refusal));
    if (!error) return remove_original_copy(copy);

    // The copy stays until the original bytes are back in full and flushed.
    if (std::optional<SystemErrorText> restore_error = put_back(target, copy)) {
        return FileFailure{.what = FileFailure::What::write_and_restore_failed,
                           .reason = *std::move(error),
                           .restore_reason = *std::move(restore_error),
                           .saved_as = copy.name};
    }
    // Once the original is back, a read that failed is told as it is: the file holds what it held.
    if (copy_unread) return without_copy(copy, *std::move(copy_unread));
    return without_copy(copy, FileFailure{.what = FileFailure::What::write_failed_and_restored, .reason = *error});
}

}  // namespace velmora
