// The runs the batch mode's thread does: clean the listed paths, preview
// them, put back the originals of a batch. Each is a job for BatchWorker.
#pragma once

#include "batch/batch_worker.h"
#include "batch/file_operations.h"
#include "batch/undo_budget.h"

#include <memory>
#include <vector>

namespace velmora {

/// Cleans every path in order, keeping each written file's original while
/// it fits `budget` (none keeps nothing).
[[nodiscard]] BatchJob cleaning_job(std::vector<wxString> paths, FileOperations operations,
                                    std::shared_ptr<UndoBudget> budget);

/// What cleaning every path would do, writing nothing.
[[nodiscard]] BatchJob preview_job(std::vector<wxString> paths, FileOperations operations);

/// Puts back the original of every file `results` says the batch wrote, if
/// it still holds what the batch wrote; the rows come back with what became
/// of each (RestoreState).
[[nodiscard]] BatchJob restore_job(std::vector<PathResult> results, FileOperations operations);

}  // namespace velmora
