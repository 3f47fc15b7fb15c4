// What the per-file operation would do, with the file left as it is.
#include <utility>
#include <variant>

#include "cleaned_file.h"
#include "velmora/engine.h"

namespace velmora {

CleanupOutcome myPreviewBrl(const std::filesystem::path& path)
{
    // Nothing of the cleaned bytes is kept: only their count and digest.
    std::variant<CleanedFile, Stopped> read = read_and_clean(path, Keeping());
    if (const auto* stopped = std::get_if<Stopped>(&read)) throw stopped_message(path, *stopped);
    CleanedFile& file = std::get<CleanedFile>(read);
    if (!file.changes_bytes()) return CleanupOutcome::unchanged();
    CleanupOutcome outcome = CleanupOutcome::written(std::nullopt);
    outcome.changes = std::move(file.cleaned.changes);
    return outcome;
}

}  // namespace velmora
