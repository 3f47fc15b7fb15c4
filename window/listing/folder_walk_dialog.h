// The walk through dropped or chosen folders, on a thread of its own so that
// the window stays responsive, and the dialog that shows how far it has got
// and lets the user stop it.
#pragma once

#include "listing/dropped_paths.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

class wxWindow;

namespace velmora {

/// Expands paths as expand_dropped does (or as a stand-in given), on a thread
/// of its own from construction on.
class PathsWalk {
public:
    using Expand = std::function<DroppedPaths(const wxArrayString&, WalkControl&)>;

    explicit PathsWalk(wxArrayString paths);
    PathsWalk(wxArrayString paths, Expand expand);
    /// Asks the walk to stop and waits for the entry in hand.
    ~PathsWalk();
    PathsWalk(const PathsWalk&) = delete;
    PathsWalk& operator=(const PathsWalk&) = delete;

    /// True once the walk has ended, waiting for that at most `time`.
    [[nodiscard]] bool finished_within(std::chrono::milliseconds time);
    /// Asks the walk to stop after the entry in hand.
    void request_stop() { control_.stop = true; }
    /// The number of BRL files found so far.
    [[nodiscard]] std::size_t found() const { return control_.found; }
    /// What the walk found; only once it has ended. Throws what the walk threw.
    [[nodiscard]] const DroppedPaths& result() const;

private:
    WalkControl control_;
    mutable std::mutex mutex_;
    std::condition_variable ended_;
    bool finished_ = false;
    DroppedPaths result_;
    std::exception_ptr failure_;
    std::thread thread_;  // last: it starts once the rest is there
};

/// Shows, with the busy cursor, how many BRL files the walk has found until
/// it ends, with 停止 (and Esc, its close box, and closing `parent`) to ask it
/// to stop. True when it ended by itself, false when it was stopped.
[[nodiscard]] bool wait_for_walk(wxWindow* parent, PathsWalk& walk);

}  // namespace velmora
