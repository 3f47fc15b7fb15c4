/*
 * Asks Windows for the total physical memory, giving 0 when the call fails.
 */
#include "batch/undo_budget.h"

#include "windows_api.h"

namespace velmora {

std::size_t physical_memory()
{
    MEMORYSTATUSEX status{};
    // The call fails unless this is set.
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) return 0;
    return static_cast<std::size_t>(status.ullTotalPhys);
}

}  // namespace velmora
