/*
 * Packs each kind of batch run into a callable that owns its rows and file operations, so it can
 * run after the caller has returned. The strings are cloned while the factory function is still
 * running, before the worker can touch them. Once started, the callable wraps the WorkerControl it
 * is given in a ports object on its own stack, through which the run does its file work, reports
 * progress and learns of a stop.
 */
#include "batch/batch_jobs.h"

#include "batch/batch_restore.h"
#include "batch/batch_run.h"

#include <utility>

namespace velmora {

namespace {

// Strings of their own: none is shared with the GUI thread.
std::vector<wxString> own_copies(std::vector<wxString> paths)
{
    // Clone copies deeply even where wxString counts references; a plain copy or move could leave
    // two threads using one buffer.
    for (wxString& path : paths) path = path.Clone();
    return paths;
}

// The batch run's view of the worker: no message is shown in this mode.
template <class Clean>
class WorkerPorts : public BatchPorts {
public:
    // Clean is deduced from the lambda passed in, so cleaning and previewing share this class and
    // differ only in that callable.
    WorkerPorts(WorkerControl& control, Clean clean) : control_(control), clean_(std::move(clean)) {}

    void show(const Message&) override {}
    CleanupOutcome clean(const ListedFile& file) override { return clean_(file.path); }
    [[nodiscard]] bool stop_requested() const override { return control_.stop_requested(); }
    void starting(std::size_t number, std::size_t count, const wxString& listed) override
    {
        control_.starting(number, count, listed);
    }

private:
    WorkerControl& control_;
    Clean clean_;
};

class WorkerRestorePorts : public RestorePorts {
public:
    WorkerRestorePorts(WorkerControl& control, const FileOperations& operations)
        : control_(control), operations_(operations)
    {
    }

    RestoreOutcome restore(const ListedFile& file, const std::string& original) override
    {
        return operations_.restore(file.path, original);
    }
    [[nodiscard]] bool stop_requested() const override { return control_.stop_requested(); }
    void starting(std::size_t number, std::size_t count, const wxString& listed) override
    {
        control_.starting(number, count, listed);
    }

private:
    WorkerControl& control_;
    const FileOperations& operations_;
};

}  // namespace

BatchJob cleaning_job(std::vector<wxString> paths, FileOperations operations, std::shared_ptr<UndoBudget> budget)
{
    return [paths = own_copies(std::move(paths)), operations = std::move(operations),
            budget = std::move(budget)](WorkerControl& control) {
        // A null budget yields false before take() is reached, so nothing is kept.
        const KeepOriginal keep = [&budget](std::size_t size) { return budget && budget->take(size); };
        WorkerPorts ports(control, [&](const std::filesystem::path& file) { return operations.clean(file, keep); });
        return run_batch_recording(paths, ports);
    };
}

BatchJob preview_job(std::vector<wxString> paths, FileOperations operations)
{
    return [paths = own_copies(std::move(paths)), operations = std::move(operations)](WorkerControl& control) {
        WorkerPorts ports(control, [&](const std::filesystem::path& file) { return operations.preview(file); });
        return run_batch_recording(paths, ports);
    };
}

BatchJob restore_job(std::vector<PathResult> results, FileOperations operations)
{
    // The shared original needs no clone: its bytes are const and shared_ptr counts its owners
    // atomically.
    for (PathResult& result : results) {
        result.listed = result.listed.Clone();
        result.shown = result.shown.Clone();
        result.detail = result.detail.Clone();
        result.restore_detail = result.restore_detail.Clone();
    }
    return [results = std::move(results), operations = std::move(operations)](WorkerControl& control) {
        WorkerRestorePorts ports(control, operations);
        // The captured rows are const here, so restore_batch works on a copy of them.
        return restore_batch(results, ports);
    };
}

}  // namespace velmora
