// Prints what batch mode costs beside the clean-up itself: the real window
// runs a batch of generated files (1,000 of 20 KB by default) in batch mode,
// and the engine's time for the files, summed over the calls of
// myDelBrlPgsl, is set against the batch's own: the wall time from the click
// to the results dialog less the engine's time (the worker's look-ups and
// bookkeeping, the events, the window's updates, the dialog's table), and
// the record (the table as text, the saved file). Needs a display. The GUI
// thread runs beside the worker; run it on one core (taskset -c 0 on Linux)
// to see the window's updates in the wall time too.
//
//   batch_bench [--files N] [--kb K] [--dir D]
#include "batch/batch_results.h"
#include "main_frame.h"
#include "results/results_dialog.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

struct Options {
    int files = 1000;
    int kb = 20;
    fs::path dir = fs::temp_directory_path();
};

// Braille text as transcribers leave it: trailing spaces, blank runs and
// page-number lines, so that every file needs cleaning.
std::string brl_file(std::mt19937& random, std::size_t size)
{
    static const char kCells[] = "abcdefghijklmnopqrstuvwxyz,;:.!()?\"'-#0123456789";
    std::string text;
    int page = 1;
    while (text.size() < size) {
        const int kind = static_cast<int>(random() % 30);
        if (kind == 0) {
            text += "\n\n\n";
        } else if (kind == 1) {
            text += "p4#" + std::to_string(page++) + "\n\n";
        } else {
            const std::size_t length = 20 + random() % 30;
            for (std::size_t i = 0; i < length; ++i) text += kCells[random() % (sizeof kCells - 1)];
            text += random() % 3 == 0 ? "   \n" : "\n";
        }
    }
    return text;
}

// Answers the results dialog at once, noting when it came.
class ResultsHook : public wxModalDialogHook {
public:
    Clock::time_point shown;
    std::vector<velmora::PathResult> results;
    bool done = false;

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* resultsDialog = dynamic_cast<velmora::ResultsDialog*>(dialog);
        if (resultsDialog == nullptr) return wxID_NONE;  // anything else is shown: something went wrong
        shown = Clock::now();
        results = resultsDialog->results();
        done = true;
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->ScheduleExit();
        return wxID_CLOSE;
    }
    void Exit(wxDialog*) override {}
};

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

int run(const Options& options)
{
    const fs::path folder = options.dir / ("velmora-batch-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
    std::mt19937 random(23);
    wxString list;
    for (int i = 0; i < options.files; ++i) {
        const fs::path file = folder / ("book " + std::to_string(i) + ".brl");
        std::ofstream(file, std::ios::binary) << brl_file(random, static_cast<std::size_t>(options.kb) * 1024);
        list += wxString(file.string()) + "\n";
    }

    std::atomic<Clock::rep> engine{0};
    auto* frame = new velmora::MainFrame([&engine](const fs::path& file) {
        const auto start = Clock::now();
        velmora::CleanupOutcome outcome = velmora::myDelBrlPgsl(file);
        engine += (Clock::now() - start).count();
        return outcome;
    });
    frame->Show();
    wxWindowList& controls = frame->GetChildren().front()->GetChildren();
    wxButton* start = nullptr;
    for (wxWindow* control : controls) {
        if (auto* text = dynamic_cast<wxTextCtrl*>(control)) text->SetValue(list);
        if (auto* box = dynamic_cast<wxCheckBox*>(control)) box->SetValue(true);
        if (control->GetLabel() == wxString::FromUTF8("送出開始處理")) start = dynamic_cast<wxButton*>(control);
    }
    if (start == nullptr) {
        std::fputs("the window has no start button\n", stderr);
        return 1;
    }

    ResultsHook hook;
    hook.Register();
    wxGUIEventLoop loop;
    const wxEventLoopActivator active(&loop);
    const auto clicked = Clock::now();
    wxCommandEvent click(wxEVT_BUTTON, start->GetId());
    click.SetEventObject(start);
    start->HandleWindowEvent(click);
    loop.Run();
    hook.Unregister();

    const auto recordStart = Clock::now();
    const wxString table = velmora::results_as_text(hook.results);
    const std::optional<wxString> saveFailure =
        velmora::save_record(wxString((folder / "record.txt").string()),
                             velmora::results_record(hook.results, velmora::ResultsKind::batch, wxDateTime::Now()));
    const auto recordEnd = Clock::now();
    // The dialog once more on its own: how much of the overhead is making and filling it.
    const auto dialogStart = Clock::now();
    {
        velmora::ResultsDialog dialog(frame, hook.results);
    }
    const double dialogSeconds = seconds(Clock::now() - dialogStart);
    frame->Destroy();

    const velmora::BatchCounts counts = velmora::count_outcomes(hook.results);
    const double engineSeconds = seconds(Clock::duration(engine.load()));
    const double wall = seconds(hook.shown - clicked);
    const double overhead = wall - engineSeconds;
    const double record = seconds(recordEnd - recordStart);
    std::printf("files: %d of %d KB; cleaned %zu, unchanged %zu, failed %zu; table %zu characters\n",
                options.files, options.kb, counts.cleaned, counts.unchanged, counts.failed, table.length());
    std::printf("engine (sum of myDelBrlPgsl):          %8.3f s\n", engineSeconds);
    std::printf("click to results dialog (wall):        %8.3f s\n", wall);
    std::printf("batch overhead (wall less engine):     %8.3f s  %6.2f %% of the engine\n", overhead,
                100 * overhead / engineSeconds);
    std::printf("  of which the results dialog, made:    %8.3f s  %6.2f %% of the engine\n", dialogSeconds,
                100 * dialogSeconds / engineSeconds);
    std::printf("record (table as text, saved file):    %8.3f s  %6.2f %% of the engine\n", record,
                100 * record / engineSeconds);
    std::printf("batch's own time in all:               %8.3f s  %6.2f %% of the engine\n", overhead + record,
                100 * (overhead + record) / engineSeconds);
    fs::remove_all(folder);
    if (saveFailure) {
        std::fprintf(stderr, "the record was not saved: %s\n", saveFailure->utf8_string().c_str());
        return 1;
    }
    return counts.cleaned == static_cast<std::size_t>(options.files) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--files") {
            options.files = std::atoi(argv[i + 1]);
        } else if (name == "--kb") {
            options.kb = std::atoi(argv[i + 1]);
        } else if (name == "--dir") {
            options.dir = argv[i + 1];
        } else {
            std::fprintf(stderr, "usage: batch_bench [--files N] [--kb K] [--dir D]\n");
            return 2;
        }
    }
    // The toolkit sees no option of ours: its parser would refuse them.
    int toolkitArgc = 1;
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(toolkitArgc, argv) || !wxTheApp || !wxTheApp->CallOnInit()) {
        std::fputs("Cannot start the GUI toolkit; is there a display (DISPLAY)?\n", stderr);
        return 1;
    }
    const int status = run(options);
    wxTheApp->OnExit();
    wxEntryCleanup();
    return status;
}
