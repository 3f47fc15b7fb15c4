// The batch mode's thread: cleans one listed path at a time away from the GUI
// thread, and hands its progress and, at the end, its results to the window
// through the window's event queue. It owns nothing of the window.
#pragma once

#include "batch_results.h"
#include "velmora/engine.h"

#include <wx/string.h>

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class wxEvtHandler;

namespace velmora {

/// What cleans one file: myDelBrlPgsl, or a stand-in.
using FileCleaner = std::function<CleanupOutcome(const std::filesystem::path&)>;

/// Where a batch stands: path `number` (from 1) of `count` is in hand.
struct BatchProgress {
    std::size_t number = 0;
    std::size_t count = 0;
    wxString listed;
};

class BatchWorker {
public:
    using OnProgress = std::function<void(const BatchProgress&)>;
    using OnFinished = std::function<void(std::vector<PathResult>)>;

    /// Starts the thread at once. Both callbacks run on the GUI thread, queued
    /// to `window`; `finished` comes last, after which the worker may be deleted.
    BatchWorker(wxEvtHandler& window, std::vector<wxString> paths, FileCleaner clean, OnProgress progress,
                OnFinished finished);
    /// Waits for the thread; by the time `finished` has run it has nothing left to do.
    ~BatchWorker();
    BatchWorker(const BatchWorker&) = delete;
    BatchWorker& operator=(const BatchWorker&) = delete;

    /// Ends the batch once the file in hand is done; the paths after it are not processed.
    void request_stop() { stop_ = true; }
    [[nodiscard]] bool stop_requested() const { return stop_; }

private:
    class Ports;
    void run();
    void post_progress(std::size_t number, std::size_t count, const wxString& listed);

    wxEvtHandler& window_;
    std::vector<wxString> paths_;
    FileCleaner clean_;
    OnProgress progress_;
    OnFinished finished_;
    std::atomic<bool> stop_{false};

    // Progress is posted only when the window has taken the last one, so a
    // batch of small files costs the window one update per event it can handle.
    std::mutex progress_mutex_;
    BatchProgress latest_;
    std::atomic<bool> progress_posted_{false};

    std::thread thread_;  // last: started once everything above is ready
};

}  // namespace velmora
