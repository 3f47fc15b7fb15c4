// Direct access to a LineList's storage for the engine's linear-time passes.
#pragma once

#include "velmora/engine.h"

namespace velmora {

class LineListEditor {
public:
    static std::string& text(LineList& lines) { return lines.text_; }
    static std::vector<std::size_t>& ends(LineList& lines) { return lines.ends_; }
};

}  // namespace velmora
