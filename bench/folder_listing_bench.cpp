// Prints how long a folder dropped on the window takes to become list
// entries: a tree of books, volumes and lessons (10,000 BRL files by
// default, beside other files) is made in the temporary folder, then walked
// as a drop walks it (links followed, hidden entries skipped, names in the
// order a file manager shows) and merged into a list that is empty, then
// into one that holds them all already. The medians of the runs are
// printed against the 2 s a transcriber may wait for a whole shelf of books.
// With --window (a display needed) it also prints the time the window's kind
// of text box takes to be given the list and lay all of it out: GTK lays out
// a long text in the background after the first screen is drawn, so this is
// the longest a drop can keep the toolkit busy, not the wait before the
// list shows.
//
//   folder_listing_bench [--files N] [--runs N] [--dir D] [--window]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "listing/dropped_paths.h"
#include "listing/file_list.h"
#include "platform/platform.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/textctrl.h>

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

struct Options {
    int files = 10000;
    int runs = 5;
    fs::path dir = fs::temp_directory_path();
    bool window = false;
};

Options parse_options(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--window") {
            options.window = true;
            --i;
            continue;
        }
        if (i + 1 == argc) throw std::invalid_argument("no value after " + option);
        if (option == "--files") options.files = std::max(1, std::stoi(argv[i + 1]));
        else if (option == "--runs") options.runs = std::max(1, std::stoi(argv[i + 1]));
        else if (option == "--dir") options.dir = argv[i + 1];
        else throw std::invalid_argument("unknown option " + option);
    }
    return options;
}

fs::path utf8_name(const std::string& text)
{
    return fs::path(std::u8string(text.begin(), text.end()));
}

// Books of 10 volumes of 50 lessons, named as transcribers name them, and a
// note beside each volume's files, which the walk must pass over.
void make_tree(const fs::path& root, int files)
{
    int made = 0;
    for (int book = 1; made < files; ++book) {
        const fs::path book_dir = root / utf8_name("書" + std::to_string(book));
        for (int volume = 1; volume <= 10 && made < files; ++volume) {
            const fs::path volume_dir = book_dir / utf8_name("第" + std::to_string(volume) + "冊");
            fs::create_directories(volume_dir);
            std::ofstream(volume_dir / "notes.txt") << "x\n";
            for (int lesson = 1; lesson <= 50 && made < files; ++lesson, ++made) {
                std::ofstream(volume_dir / utf8_name("第" + std::to_string(lesson) + "課.brl")) << "p4#1\n";
            }
        }
    }
}

double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The list text put in a multi-line text box like the window's, and every
// event that follows handled, the layout of the whole text among them.
double median_shown_in_text_box(const wxString& list, int runs)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(700, 450));
    auto* box = new wxTextCtrl(frame, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
    frame->Show();
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        box->Clear();
        wxTheApp->Yield();
        const Clock::time_point start = Clock::now();
        box->SetValue(list);
        wxTheApp->Yield();
        times.push_back(seconds_since(start));
    }
    frame->Destroy();
    return median(times);
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        const Options options = parse_options(argc, argv);
        const fs::path root = options.dir / ("velmora-folder-bench-" + std::to_string(std::random_device()()));
        make_tree(root, options.files);

        wxArrayString dropped;
        dropped.push_back(velmora::path_entry(root));
        std::vector<double> listing;
        std::vector<double> merging;
        std::vector<double> merging_again;
        std::size_t found = 0;
        wxString list_text;
        for (int run = 0; run < options.runs; ++run) {
            Clock::time_point start = Clock::now();
            const velmora::DroppedPaths expanded = velmora::expand_dropped(dropped);
            listing.push_back(seconds_since(start));
            found = expanded.entries.size();

            start = Clock::now();
            const wxString list = velmora::merge_into_file_list(wxString(), expanded.entries);
            merging.push_back(seconds_since(start));

            start = Clock::now();
            const wxString again = velmora::merge_into_file_list(list, expanded.entries);
            merging_again.push_back(seconds_since(start));
            if (again != list) throw std::runtime_error("merging the same files twice changed the list");
            list_text = list;
        }
        double shown = 0;
        if (options.window) {
            // The toolkit is not to read the bench's own options.
            int toolkit_argc = 1;
            wxApp::SetInstance(new wxApp());
            if (!wxEntryStart(toolkit_argc, argv) || !wxTheApp->CallOnInit()) {
                throw std::runtime_error("cannot start the GUI toolkit; is there a display (DISPLAY)?");
            }
            shown = median_shown_in_text_box(list_text, options.runs);
            wxTheApp->OnExit();
            wxEntryCleanup();
        }
        std::error_code ignored;
        fs::remove_all(root, ignored);
        if (found != static_cast<std::size_t>(options.files)) {
            std::fprintf(stderr, "found %zu BRL files, made %d\n", found, options.files);
            return 1;
        }

        const double total = median(listing) + median(merging);
        std::printf("folder dropped: %d BRL files in %d folders, median of %d runs\n", options.files,
                    (options.files + 49) / 50, options.runs);
        std::printf("  walked and sorted:             %8.3f s\n", median(listing));
        std::printf("  merged into an empty list:     %8.3f s\n", median(merging));
        std::printf("  merged into a list of them:    %8.3f s\n", median(merging_again));
        std::printf("  drop to list text:             %8.3f s (limit 2 s: %s)\n", total, total < 2.0 ? "within" : "OVER");
        if (options.window) std::printf("  text box given it, laid out:   %8.3f s\n", shown);
        return 0;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "folder_listing_bench: %s\n", failure.what());
        return 1;
    }
}
