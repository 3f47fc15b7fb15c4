// The batch mode's thread: runs a job over the listed paths (cleaning,
// previewing or restoring them one at a time) away from the GUI thread,
// keeps where it stands for the window to read when it redraws, and hands
// its results to the window through the window's event queue at the end.
// It owns nothing of the window.
#pragma once

#include "batch/batch_results.h"

#include <wx/string.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class wxEvtHandler;

namespace velmora {

/// Where a batch stands: path `number` (from 1) of `count` is in hand.
struct BatchProgress {
    std::size_t number = 0;
    std::size_t count = 0;
    wxString listed;
};

/// What a job on the worker thread asks and tells the worker.
class WorkerControl {
public:
    virtual ~WorkerControl() = default;
    /// True once the user has asked to stop or to close the window.
    [[nodiscard]] virtual bool stop_requested() const = 0;
    /// Path `number` (from 1) of `count` is about to be handled.
    virtual void starting(std::size_t number, std::size_t count, const wxString& listed) = 0;
};

/// The work of one run: every path's result, in list order.
using BatchJob = std::function<std::vector<PathResult>(WorkerControl&)>;

class BatchWorker {
public:
    using OnFinished = std::function<void(std::vector<PathResult>)>;
    using OnProgress = std::function<void()>;

    /// Starts the thread at once. `finished` runs on the GUI thread, queued to
    /// `window`, as the thread's last act; the worker may be deleted from it.
    /// `progressed`, when given, is queued the same way when a path is taken
    /// up, at most ten times a second, so the window need not poll to show it.
    BatchWorker(wxEvtHandler& window, BatchJob job, OnFinished finished, OnProgress progressed = {});
    /// Waits for the thread; by the time `finished` has run it has nothing left to do.
    ~BatchWorker();
    BatchWorker(const BatchWorker&) = delete;
    BatchWorker& operator=(const BatchWorker&) = delete;

    /// Ends the batch once the file in hand is done; the paths after it are not processed.
    void request_stop() { stop_ = true; }
    [[nodiscard]] bool stop_requested() const { return stop_; }
    /// Where the batch stands now; number 0 before the first path.
    [[nodiscard]] BatchProgress progress() const;

private:
    class Control;
    void run();
    void set_progress(std::size_t number, std::size_t count, const wxString& listed);

    wxEvtHandler& window_;
    BatchJob job_;
    OnFinished finished_;
    OnProgress progressed_;
    std::atomic<bool> stop_{false};

    // Read by the window a few times a second rather than sent for every
    // path: a batch of small files would keep the GUI thread redrawing, and
    // take the time from the clean-up.
    mutable std::mutex progress_mutex_;
    BatchProgress latest_;
    std::chrono::steady_clock::time_point last_notice_{};  // worker thread only

    std::thread thread_;  // last: started once everything above is ready
};

}  // namespace velmora
