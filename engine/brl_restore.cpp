// Undoing the per-file operation: the original bytes put back over the
// cleaned file, as long as it still holds what cleaning them wrote.
#include <string_view>
#include <variant>

#include "failure_messages.h"
#include "file_cleaning.h"
#include "files/file_io.h"
#include "files/in_place_rewrite.h"
#include "velmora/engine.h"

namespace velmora {

namespace {

// Cleaning is deterministic: what cleaning `original` gives here is what
// was written, so no copy of the written bytes need be kept.
bool holds_cleaned_form_of(const ByteBuffer& now, const std::string& original)
{
    const OrRefusal<CleanedBytes> cleaned = clean_file_bytes(original, CleanupSettings::of_this_program());
    const auto* bytes = std::get_if<CleanedBytes>(&cleaned);
    return bytes && bytes->bytes == now;
}

}  // namespace

RestoreOutcome myRestoreBrl(const std::filesystem::path& path, const std::string& original)
{
    // Any bytes: a file that is no text now was changed since, and is only compared.
    const FileContent now = value_or_thrown(path, read_file(path, Expected::any_bytes));
    // Holding its original bytes already, it has nothing to undo.
    if (std::string_view(now.bytes) == original) return RestoreOutcome::restored;
    if (!holds_cleaned_form_of(now.bytes, original)) return RestoreOutcome::changed_since;
    const OrFailure<Rewritten> rewritten = rewrite_file_in_place(path, now, original);
    if (const auto* failure = std::get_if<FileFailure>(&rewritten)) throw failure_message(path, *failure);
    // FIXME: a copy of the cleaned bytes that could not be removed from beside the file
    // (std::get<Rewritten>(rewritten)) is not told of: RestoreOutcome has no room for it.
    return RestoreOutcome::restored;
}

}  // namespace velmora
