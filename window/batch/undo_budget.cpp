/*
 * Sizes the undo memory and hands it out under a lock, so files sharing one budget cannot together
 * exceed it.
 */
#include "batch/undo_budget.h"

#include <algorithm>

namespace velmora {

std::size_t UndoBudget::for_memory(std::size_t physical)
{
    constexpr std::size_t kAtMost = std::size_t{1} << 30;
    return std::min(physical / 4, kAtMost);
}

bool UndoBudget::take(std::size_t size)
{
    const std::lock_guard lock(mutex_);
    // Compared before subtracting because left_ is unsigned and would wrap; a size equal to left_
    // still fits.
    if (size > left_) return false;
    left_ -= size;
    return true;
}

}  // namespace velmora
