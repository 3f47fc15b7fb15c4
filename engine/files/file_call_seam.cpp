/*
 * Keeps one program-wide hook that set_fault_hook replaces and next_fault consults.
 */
#include "files/file_call_seam.h"

#include <utility>

namespace velmora {

namespace {
FaultHook& installed_hook()
{
    // Built on first use, so static initialisation order does not matter.
    static FaultHook hook;
    return hook;
}
}  // namespace

void set_fault_hook(FaultHook hook) { installed_hook() = std::move(hook); }

Fault next_fault(FileCall call)
{
    const FaultHook& hook = installed_hook();
    return hook ? hook(call) : Fault{};
}

}  // namespace velmora
