#include "cleaned_file.h"

#include <utility>

#include "bytes/digest.h"
#include "failure_messages.h"

namespace velmora {

namespace {

// Counts and digests the cleaned bytes, keeping them while they are few.
class CheckedOutput : public ByteSink {
public:
    explicit CheckedOutput(std::size_t keep_up_to) : keep_up_to_(keep_up_to)
    {
        if (keep_up_to_ != 0) kept_.emplace();
    }

    void write(std::string_view bytes) override
    {
        digest_.add(bytes);
        if (!kept_) return;
        if (kept_->size() + bytes.size() > keep_up_to_) {
            kept_.reset();  // too many: the rewrite makes them again
            return;
        }
        kept_->append(bytes);
    }

    void restart() override
    {
        digest_ = Digest();
        if (keep_up_to_ != 0) kept_.emplace();
    }

    [[nodiscard]] const Digest& digest() const { return digest_; }
    [[nodiscard]] std::optional<ByteBuffer>& kept() { return kept_; }

private:
    std::size_t keep_up_to_;
    Digest digest_;
    std::optional<ByteBuffer> kept_;
};

}  // namespace

CleanupError stopped_message(const std::filesystem::path& file, const Stopped& stopped)
{
    return std::visit([&](const auto& why) { return failure_message(file, why); }, stopped);
}

std::variant<CleanedFile, Stopped> read_and_clean(const std::filesystem::path& file, std::size_t keep_up_to,
                                                  std::size_t block_size)
{
    OrFailure<OpenedForReading> opened = open_to_read_in_blocks(file, Expected::text);
    if (auto* failure = std::get_if<FileFailure>(&opened)) return Stopped(std::move(*failure));
    OpenedForReading& read = std::get<OpenedForReading>(opened);
    CleanedFile cleaned;
    cleaned.opened = std::move(read.file);
    cleaned.blocks = std::make_unique<FileBlocks>(*cleaned.opened, read.identity, block_size);
    CheckedOutput out(keep_up_to);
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
    cleaned.kept = std::move(out.kept());
    return cleaned;
}

}  // namespace velmora
