// The per-file operation: read, clean, rewrite in place.
#include <memory>
#include <string>
#include <utility>
#include <variant>

#include "brl_rewrite.h"
#include "cleaned_file.h"
#include "failure_messages.h"
#include "files/streamed_rewrite.h"
#include "velmora/engine.h"

namespace velmora {

namespace {

// What the job's steps did to the file, before anything is said of it.
struct Done {
    bool written = false;
    Rewritten copy_left;  // the copy of the original that stayed beside the rewritten file
    ChangeReport changes;
    std::shared_ptr<const std::string> original;  // kept for undo
};

// The original bytes, read once more from the open file, for undo.
std::optional<std::shared_ptr<const std::string>> original_of(CleanedFile& file)
{
    auto original = std::make_shared<std::string>();
    original->reserve(static_cast<std::size_t>(file.identity().size));
    file.blocks->rewind();
    while (const std::optional<LineBlock> block = file.blocks->next()) original->append(block->bytes);
    if (file.blocks->failure()) return std::nullopt;
    return original;
}

// The job's steps. What stops them comes back as it is, to be worded where
// the file is named.
std::variant<Done, Stopped> clean_and_rewrite(const std::filesystem::path& path, const KeepOriginal& keep,
                                              WalkSizes sizes)
{
    std::variant<CleanedFile, Stopped> read =
        read_and_clean(path, Keeping{sizes.kept_cleaned_bytes, sizes.scratch, sizes.block_size});
    if (auto* stopped = std::get_if<Stopped>(&read)) return std::move(*stopped);
    CleanedFile& file = std::get<CleanedFile>(read);
    // A clean file is not written at all: its modification time stays.
    if (!file.changes_bytes()) return Done{};
    std::shared_ptr<const std::string> original;
    if (keep && keep(static_cast<std::size_t>(file.identity().size))) {
        std::optional<std::shared_ptr<const std::string>> kept = original_of(file);
        if (!kept) return Stopped(*file.blocks->failure());
        original = *std::move(kept);
    }
    const StreamedRewrite rewrite{file.identity(), file.digest, file.cleaned_size, file.cleaned_digest,
                                  sizes.block_size};
    file.close();  // on Windows, no other handle may write while one reads
    const CleanedReading& cleaned = file.cleaned;
    NewContent content;
    if (file.kept) content.bytes = std::string_view(*file.kept);
    content.scratch = file.spilled.get();
    content.make = [&](LineBlocks& from, ByteSink& out) {
        // Cleaning is deterministic: the same bytes give the same output, checked as it is written.
        static_cast<void>(clean_file_blocks_again(from, cleaned, CleanupSettings::of_this_program(), out));
    };
    OrFailure<Rewritten> rewritten = rewrite_file_streamed(path, rewrite, content);
    if (auto* failure = std::get_if<FileFailure>(&rewritten)) return Stopped(std::move(*failure));
    return Done{true, std::get<Rewritten>(std::move(rewritten)), std::move(file.cleaned.changes), std::move(original)};
}

}  // namespace

CleanupOutcome myDelBrlPgsl(const std::filesystem::path& path) { return myDelBrlPgsl(path, KeepOriginal()); }

CleanupOutcome myDelBrlPgsl(const std::filesystem::path& path, const KeepOriginal& keep)
{
    return clean_and_rewrite_in(path, keep, WalkSizes());
}

CleanupOutcome clean_and_rewrite_in(const std::filesystem::path& path, const KeepOriginal& keep, WalkSizes sizes)
{
    std::variant<Done, Stopped> done = clean_and_rewrite(path, keep, sizes);
    if (const auto* stopped = std::get_if<Stopped>(&done)) throw stopped_message(path, *stopped);
    Done& what = std::get<Done>(done);
    if (!what.written) return CleanupOutcome::unchanged();
    std::optional<KeptCopy> kept;
    if (what.copy_left) kept = KeptCopy{what.copy_left->name, cleaned_but_copy_left(path, *what.copy_left)};
    CleanupOutcome outcome = CleanupOutcome::written(std::move(kept));
    outcome.changes = std::move(what.changes);
    outcome.original = std::move(what.original);
    return outcome;
}

}  // namespace velmora
