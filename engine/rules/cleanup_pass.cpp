// The clean-up pass over a whole line list, through the same stream the
// rewrite uses. The rules are stated as index walks that erase lines one at a
// time, quadratic on hostile files; the stream gives exactly their result in
// one linear walk.
#include "rules/cleanup_stream.h"
#include "velmora/engine.h"

namespace velmora {

void cleanup_pass(LineList& lines)
{
    LineList cleaned;
    std::string joined;
    CleanupStream stream([&](std::string_view prefix, std::string_view rest) {
        if (prefix.empty()) {
            cleaned.push_back(rest);
            return;
        }
        joined.assign(prefix).append(rest);
        cleaned.push_back(joined);
    });
    for (std::size_t i = 0; i < lines.size(); ++i) stream.add(lines[i]);
    stream.finish();
    lines = std::move(cleaned);
}

}  // namespace velmora
