#include "in_place_rewrite.h"

#include "failure_messages.h"
#include "rescue_copy.h"

namespace velmora {

void rewrite_file_in_place(const std::filesystem::path& file, const FileContent& original,
                           std::string_view replacement)
{
    const std::unique_ptr<OpenedFile> target = open_for_rewrite(file);
    rewrite_opened_file(file, *target, original, replacement);
}

void rewrite_opened_file(const std::filesystem::path& file, OpenedFile& target, const FileContent& original,
                         std::string_view replacement)
{
    // Another program's save between our read and now would be overwritten.
    if (target.identity() != original.identity) throw changed_by_another_program(file);

    const std::optional<SystemErrorText> error = target.replace_content(replacement);
    if (!error) return;

    // The original bytes fit in blocks the file already had, so putting them
    // back succeeds where the longer new content ran out of room.
    const std::optional<SystemErrorText> restore_error = target.replace_content(original.bytes);
    if (!restore_error) throw write_failed_and_restored(file, *error);

    // The file may now be damaged: the document must survive somewhere.
    const RescueOutcome rescue = save_rescue_copy(file, original.bytes);
    if (rescue.saved_as) throw write_and_restore_failed(file, *error, *restore_error, *rescue.saved_as);
    throw write_restore_and_rescue_failed(file, *error, *restore_error, rescue.error);
}

}  // namespace velmora
