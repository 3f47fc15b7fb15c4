// Engine-internal steps of the clean-up pass.
#pragma once

#include "velmora/engine.h"

namespace velmora {

/// The pass without its last step: collapses blank runs and drops the blank
/// lines next to short page-number lines, leaving page-number lines as they are.
void remove_blank_lines(LineList& lines);

}  // namespace velmora
