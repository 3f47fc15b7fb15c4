// Text that gives the encoding detector little to go on.
#pragma once

#include <string>

namespace velmora::testing {

/// Eighty lines of ASCII, CR LF ended: a few non-ASCII bytes after them leave the detector only a weak guess.
inline std::string mostly_ascii_lines()
{
    std::string lines;
    for (int i = 0; i < 80; ++i) lines += "the quick brown fox " + std::to_string(i) + "\r\n";
    return lines;
}

}  // namespace velmora::testing
