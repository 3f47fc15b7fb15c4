#include "batch/batch_worker.h"

#include <wx/event.h>

#include <utility>

namespace velmora {

class BatchWorker::Control : public WorkerControl {
public:
    explicit Control(BatchWorker& worker) : worker_(worker) {}

    [[nodiscard]] bool stop_requested() const override { return worker_.stop_requested(); }
    void starting(std::size_t number, std::size_t count, const wxString& listed) override
    {
        worker_.set_progress(number, count, listed);
    }

private:
    BatchWorker& worker_;
};

BatchWorker::BatchWorker(wxEvtHandler& window, BatchJob job, OnFinished finished, OnProgress progressed)
    : window_(window), job_(std::move(job)), finished_(std::move(finished)), progressed_(std::move(progressed))
{
    thread_ = std::thread([this] { run(); });
}

BatchWorker::~BatchWorker()
{
    if (thread_.joinable()) thread_.join();
}

void BatchWorker::run()
{
    Control control(*this);
    std::vector<PathResult> results = job_(control);
    // The event holds its own callback: the window may delete this worker from it.
    window_.CallAfter([finished = finished_, results = std::move(results)]() mutable { finished(std::move(results)); });
}

void BatchWorker::set_progress(std::size_t number, std::size_t count, const wxString& listed)
{
    {
        const std::lock_guard lock(progress_mutex_);
        latest_ = {number, count, listed.Clone()};
    }
    // A notice per path would keep the GUI thread redrawing through a batch of
    // small files; one in a tenth of a second shows the first path at once,
    // and the window's own timer catches up with a long file.
    const auto now = std::chrono::steady_clock::now();
    if (progressed_ && now - last_notice_ >= std::chrono::milliseconds(100)) {
        last_notice_ = now;
        window_.CallAfter([progressed = progressed_] { progressed(); });
    }
}

BatchProgress BatchWorker::progress() const
{
    const std::lock_guard lock(progress_mutex_);
    return {latest_.number, latest_.count, latest_.listed.Clone()};
}

}  // namespace velmora
