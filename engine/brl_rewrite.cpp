// The per-file operation: read, clean, rewrite in place.
#include <memory>
#include <string>
#include <utility>
#include <variant>

#include "cleaned_file.h"
#include "failure_messages.h"
#include "files/in_place_rewrite.h"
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

// The job's steps. What stops them comes back as it is, to be worded where
// the file is named.
std::variant<Done, Stopped> clean_and_rewrite(const std::filesystem::path& path, const KeepOriginal& keep)
{
    std::variant<CleanedFile, Stopped> read = read_and_clean(path);
    if (auto* stopped = std::get_if<Stopped>(&read)) return std::move(*stopped);
    CleanedFile& file = std::get<CleanedFile>(read);
    // A clean file is not written at all: its modification time stays.
    if (!file.changes_bytes()) return Done{};
    std::shared_ptr<const std::string> original;
    if (keep && keep(file.original.bytes.size())) {
        original = std::make_shared<const std::string>(file.original.bytes.begin(), file.original.bytes.end());
    }
    OrFailure<Rewritten> rewritten = rewrite_file_in_place(path, file.original, file.cleaned.bytes);
    if (auto* failure = std::get_if<FileFailure>(&rewritten)) return Stopped(std::move(*failure));
    return Done{true, std::get<Rewritten>(std::move(rewritten)), std::move(file.cleaned.changes), std::move(original)};
}

}  // namespace

CleanupOutcome myDelBrlPgsl(const std::filesystem::path& path) { return myDelBrlPgsl(path, KeepOriginal()); }

CleanupOutcome myDelBrlPgsl(const std::filesystem::path& path, const KeepOriginal& keep)
{
    std::variant<Done, Stopped> done = clean_and_rewrite(path, keep);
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
