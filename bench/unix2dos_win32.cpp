/*
 * Always gives a reason why unix2dos is unavailable, and throws if it is called anyway.
 */
#include "unix2dos.h"

#include <stdexcept>

namespace velmora::bench {

std::string why_no_unix2dos() { return "Windows comes with no unix2dos"; }

void unix2dos(const std::filesystem::path&) { throw std::logic_error("no unix2dos on Windows"); }

}  // namespace velmora::bench
