// Encoding detection from a file's whole content.
#pragma once

#include <string_view>

#include "velmora/engine.h"

namespace velmora {

/// The detector's best guess for these bytes, with UTF-8 behind a
/// byte-order mark named "UTF-8-SIG"; none when it has no guess.
[[nodiscard]] EncodingName detect_encoding(std::string_view bytes);

}  // namespace velmora
