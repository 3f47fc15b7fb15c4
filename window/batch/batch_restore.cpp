/*
 * Walks a batch's rows from last to first and gives the written files their original bytes back,
 * marking on each row how that went. The walk picks the rows; restore_one settles one of them and
 * turns its exceptions into a state, so one bad file does not end the walk. Running it again on
 * the returned rows retries all written ones that are not yet restored.
 */
#include "batch/batch_restore.h"

#include <exception>
#include <new>
#include <optional>

namespace velmora {

namespace {

wxString reason_of(const std::exception& failure)
{
    const auto* refusal = dynamic_cast<const CleanupError*>(&failure);
    return wxString::FromUTF8(refusal != nullptr ? refusal->reason() : failure.what());
}

void restore_one(PathResult& result, RestorePorts& ports)
{
    if (!result.original) {
        result.restore = RestoreState::too_large;
        return;
    }
    // Only the lookup needs this; nothing below reads it.
    ListedFile in_hand{result.listed, {}};
    try {
        const std::optional<ListedFile> file = existing_file_named_by(result.listed, in_hand);
        if (!file) {
            result.restore = RestoreState::failed;
            result.restore_detail = wxString::FromUTF8("檔案已不在原處。");
            return;
        }
        if (ports.restore(*file, *result.original) == RestoreOutcome::changed_since) {
            result.restore = RestoreState::changed_since;
            return;
        }
        result.restore = RestoreState::restored;
        // After a failure or changed_since the bytes stay, so another try is possible.
        result.original.reset();  // given back: nothing more to undo
    } catch (const std::bad_alloc&) {
        // Must come before the std::exception handler, which would otherwise take bad_alloc too.
        result.restore = RestoreState::failed;
        result.restore_detail = wxString::FromUTF8("記憶體不足，無法還原這個檔案。請關閉其他程式後再按「還原這批檔案」。");
    } catch (const std::exception& failure) {
        result.restore = RestoreState::failed;
        result.restore_detail = reason_of(failure);
    }
}

}  // namespace

bool written_by_batch(const PathResult& result)
{
    return result.outcome == PathOutcome::cleaned || result.outcome == PathOutcome::cleaned_copy_left;
}

std::vector<PathResult> restore_batch(std::vector<PathResult> results, RestorePorts& ports)
{
    std::size_t count = 0;
    for (const PathResult& result : results) {
        // The same test as in the loop below, so the progress numbers end at count unless a stop
        // comes first.
        if (written_by_batch(result) && result.restore != RestoreState::restored) ++count;
    }
    std::size_t number = 0;
    // The last write first: a file cleaned twice gets back what it held before each.
    for (auto row = results.rbegin(); row != results.rend(); ++row) {
        if (!written_by_batch(*row) || row->restore == RestoreState::restored) continue;
        if (ports.stop_requested()) break;
        ports.starting(++number, count, row->listed);
        restore_one(*row, ports);
    }
    return results;
}

}  // namespace velmora
