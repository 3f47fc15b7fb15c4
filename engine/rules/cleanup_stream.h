// The clean-up pass as a stream: prepared lines go in one at a time and the
// cleaned lines come out, with one line of look-ahead and no list held.
//
// The pass's index walks come down to this: a run of empty lines is one
// empty line, kept unless a short page-number line stands directly before or
// after it; every page-number line becomes a page separator.
#pragma once

#include <string_view>
#include <utility>

#include "rules/line_rules.h"

namespace velmora {

/// Calls sink(prefix, rest) for each line of the cleaned list, the line being
/// prefix + rest: the separator prefix and what follows the marker for a
/// page-number line, an empty prefix and the whole line for any other.
template <class Sink>
class CleanupStream {
public:
    explicit CleanupStream(Sink sink) : sink_(std::move(sink)) {}

    void add(std::string_view line)
    {
        if (line.empty()) {
            pending_empty_ = true;  // a run of them is one
            return;
        }
        const std::size_t marker = page_marker_length(line);
        const bool short_page = marker != 0 && is_short_page_line(line);
        if (pending_empty_ && !previous_short_page_ && !short_page) sink_(std::string_view(), std::string_view());
        pending_empty_ = false;
        previous_short_page_ = short_page;
        sink_(marker != 0 ? kSeparatorPrefix : std::string_view(), line.substr(marker));
    }

    /// What the pass remembers between lines: two streams in the same state
    /// clean the same lines alike.
    struct State {
        bool pending_empty = false;
        bool previous_short_page = false;
        friend bool operator==(const State&, const State&) = default;
    };
    [[nodiscard]] State state() const { return {pending_empty_, previous_short_page_}; }
    void set_state(State state)
    {
        pending_empty_ = state.pending_empty;
        previous_short_page_ = state.previous_short_page;
    }

    void finish()
    {
        if (pending_empty_ && !previous_short_page_) sink_(std::string_view(), std::string_view());
        pending_empty_ = false;
    }

private:
    Sink sink_;
    bool pending_empty_ = false;
    bool previous_short_page_ = false;  // of the last line that was not empty
};

}  // namespace velmora
