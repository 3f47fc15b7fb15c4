// Generated benchmark inputs: braille BRL files as our users have them, with
// a little or a lot of Chinese print text, and hostile ones.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace velmora::bench {

/// What the detector must make of an input for it to show what it is meant to.
enum class Detection {
    any,         // not checked
    big5,        // names BIG5
    weak_guess,  // no name, or a single-byte code page: every plausible reading is tried
};

struct InputRecipe {
    std::string name;
    Detection detection;
    std::function<std::string(double scale)> make;  // the same bytes for the same scale, every time
};

/// Every input, the plain ASCII one first (the others are timed against it);
/// scale 1.0 gives their full sizes (a 100 MB ASCII file and so on).
[[nodiscard]] std::vector<InputRecipe> input_recipes();

}  // namespace velmora::bench
