// The encoding assumed when detection has no guess.
#pragma once

#include <string>

namespace velmora {

/// The platform's default text encoding: the user's locale codeset here,
/// the ANSI code page on Windows. The process's locale is left alone.
[[nodiscard]] std::string platform_default_encoding();

}  // namespace velmora
