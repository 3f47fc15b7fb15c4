// Generated benchmark inputs: BRL-like files and hostile ones.
#pragma once

#include <string>
#include <vector>

namespace velmora::bench {

struct Input {
    std::string name;
    std::string bytes;
};

/// Every input, scaled from its full size (1.0: a 100 MB ASCII file and so on).
std::vector<Input> generate_inputs(double scale);

}  // namespace velmora::bench
