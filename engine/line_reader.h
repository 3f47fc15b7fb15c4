// Splitting decoded text into prepared lines.
#pragma once

#include <string>

#include "velmora/engine.h"

namespace velmora {

/// Splits UTF-8 text at LF, CR LF and lone CR and prepares every line, reusing
/// the text's own buffer. A terminator at the very end starts no further line.
[[nodiscard]] LineList read_prepared_lines(std::string text);

}  // namespace velmora
