// A second opinion on the clean-up of a file's content, for tests and the
// fuzzer: the same choice of readings, but every reading's whole text decoded
// at once, cleaned and encoded whole, with none of the engine's line walk.
// Slower and larger; it must give the same bytes or the same refusal.
#pragma once

#include <string_view>

#include "file_cleaning.h"

namespace velmora::testing {

[[nodiscard]] OrRefusal<CleanedBytes> clean_as_whole_text(std::string_view bytes, const CleanupSettings& settings);

}  // namespace velmora::testing
