// Words of messages that name the system's own places, which differ between
// the systems the programs run on.
#pragma once

#include <string>

namespace velmora {

/// How the user lets themselves write a file marked read-only, in the words
/// of the system's own file manager; ends with "，" for the next step to follow.
[[nodiscard]] std::string read_only_step();

}  // namespace velmora
