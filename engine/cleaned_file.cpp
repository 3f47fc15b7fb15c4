/*
 * Reads a file in blocks, cleans it and gathers what a caller needs to decide on writing: size and
 * digest before and after, and the cleaned bytes where they could be held. The cleaning writes
 * into a sink that digests everything but may give up holding the bytes. Results are taken from
 * the sink only once the read, the content and the input digest have passed their checks.
 */
#include "cleaned_file.h"

#include <string_view>
#include <utility>

#include "bytes/digest.h"
#include "failure_messages.h"

namespace velmora {

namespace {

// Counts and digests the cleaned bytes, keeping them in memory while they
// are few, then in a scratch file where one can be had.
class CheckedOutput : public ByteSink {
public:
    CheckedOutput(Keeping keeping, std::filesystem::path folder) : keeping_(keeping), folder_(std::move(folder))
    {
        restart();
    }

    void write(std::string_view bytes) override
    {
        digest_.add(bytes);
        // With a limit of 10 and 8 bytes held, a write of 4 would make 12: the 8 go to the scratch
        // file first, then the 4 after them.
        if (kept_ && kept_->size() + bytes.size() <= keeping_.in_memory) {
            kept_->append(bytes);
            return;
        }
        // Emptying kept_ here sends later writes past the memory branch, so the bytes never end up
        // split between memory and scratch file.
        if (kept_) spill(std::exchange(kept_, std::nullopt).value());
        if (spilled_ && spilled_->append(bytes)) spilled_.reset();  // it cannot: made again instead
    }

    void restart() override
    {
        // Digest and both stores start over together, so that what is held is always what was
        // digested.
        digest_ = Digest();
        kept_.emplace();
        spilled_.reset();
        spill_tried_ = false;
    }

    [[nodiscard]] const Digest& digest() const { return digest_; }
    [[nodiscard]] std::optional<ByteBuffer>& kept() { return kept_; }
    [[nodiscard]] std::unique_ptr<ScratchFile>& spilled() { return spilled_; }

private:
    void spill(const ByteBuffer& so_far)
    {
        // Without a scratch file the bytes are dropped and only the digest goes on.
        if (!keeping_.spill || spill_tried_) return;
        spill_tried_ = true;
        spilled_ = scratch_file_in(folder_);
        if (spilled_ && spilled_->append(so_far)) spilled_.reset();
    }

    Keeping keeping_;
    std::filesystem::path folder_;
    Digest digest_;
    std::optional<ByteBuffer> kept_;
    std::unique_ptr<ScratchFile> spilled_;
    bool spill_tried_ = false;
};

}  // namespace

CleanupError stopped_message(const std::filesystem::path& file, const Stopped& stopped)
{
    return std::visit([&](const auto& why) { return failure_message(file, why); }, stopped);
}

std::variant<CleanedFile, Stopped> read_and_clean(const std::filesystem::path& file, Keeping keeping)
{
    OrFailure<OpenedForReading> opened = open_to_read_in_blocks(file, Expected::text);
    if (auto* failure = std::get_if<FileFailure>(&opened)) return Stopped(std::move(*failure));
    OpenedForReading& read = std::get<OpenedForReading>(opened);
    CleanedFile cleaned;
    cleaned.opened = std::move(read.file);
    // The opened file is on the heap, so moving the CleanedFile out does not change the address
    // the blocks were given.
    cleaned.blocks = std::make_unique<FileBlocks>(*cleaned.opened, read.identity, keeping.block_size);
    CheckedOutput out(keeping, file.parent_path());
    OrRefusal<CleanedReading> reading = clean_file_blocks(*cleaned.blocks, CleanupSettings::of_this_program(), out);
    // What a failed or disturbed read gave is no content: that failure comes first.
    if (const std::optional<FileFailure>& failure = cleaned.blocks->failure()) return Stopped(*failure);
    if (auto* refusal = std::get_if<Refusal>(&reading)) return Stopped(std::move(*refusal));
    // Every walk that wrote the output read the file to its end.
    if (!cleaned.blocks->digest()) return Stopped(FileFailure{.what = FileFailure::What::changed_by_another_program});
    cleaned.digest = *cleaned.blocks->digest();
    cleaned.cleaned = std::get<CleanedReading>(std::move(reading));
    cleaned.cleaned_size = out.digest().size();
    cleaned.cleaned_digest = out.digest().value();
    // At most one of the two is set. With neither, the size and digest still hold, but writing the
    // output needs another cleaning walk.
    cleaned.kept = std::move(out.kept());
    cleaned.spilled = std::move(out.spilled());
    return cleaned;
}

}  // namespace velmora
