// Where bytes go as they are made: a cleaned file's output, into memory,
// into a digest or into the file itself.
#pragma once

#include <string_view>

namespace velmora {

class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void write(std::string_view bytes) = 0;
    /// What came so far is not the output after all: it starts again from
    /// its beginning (a reading tried first could not read the file).
    virtual void restart() = 0;
};

}  // namespace velmora
