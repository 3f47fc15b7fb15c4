// 還原這批檔案: a batch's written files given back their original bytes.
#pragma once

#include "batch/batch_results.h"
#include "listing/listed_file.h"
#include "velmora/engine.h"

#include <cstddef>
#include <string>
#include <vector>

namespace velmora {

/// What restoring needs from its surroundings.
class RestorePorts {
public:
    virtual ~RestorePorts() = default;
    /// Writes `original` back over the file if it still holds what the batch
    /// wrote. Throws when it cannot read or write it.
    virtual RestoreOutcome restore(const ListedFile& file, const std::string& original) = 0;
    [[nodiscard]] virtual bool stop_requested() const = 0;
    /// Path `number` (from 1) of `count` is about to be handled.
    virtual void starting(std::size_t /*number*/, std::size_t /*count*/, const wxString& /*listed*/) {}
};

/// True for a row whose file this batch wrote.
[[nodiscard]] bool written_by_batch(const PathResult& result);

/// Restores every file the batch wrote, last written first (a file listed
/// twice is given back its state before each write in turn); a row whose
/// original was not kept reads too_large. Rows already restored, and rows
/// not reached before a stop, stay as they are. Catches every failure.
[[nodiscard]] std::vector<PathResult> restore_batch(std::vector<PathResult> results, RestorePorts& ports);

}  // namespace velmora
