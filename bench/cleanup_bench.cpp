// Prints, for each generated input, the median time of a clean-up
// (myDelBrlPgsl); its time per byte as a ratio to that of the plain ASCII
// input of the same run; and the peak memory of one clean-up, measured in a
// process of its own, as a multiple of the file size. For the ASCII input it
// also prints the safe floor and unix2dos on the same file, each with the
// clean-up's ratio to it. Before timing, it checks that the detector reads
// each input as that input is meant to be read, and stops if not.
//
//   cleanup_bench [--runs N] [--scale F] [--dir D]
//   cleanup_bench --large GB [--dir D]     (one clean-up of an ASCII file of that size, timed, its peak memory printed)
//   cleanup_bench --peak-of FILE REPORT   (one clean-up; its peak memory goes to REPORT)
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "child_process.h"
#include "bytes/byte_buffer.h"
#include "flushed_writes.h"
#include "input_generator.h"
#include "unix2dos.h"
#include "velmora/engine.h"

namespace {

using Clock = std::chrono::steady_clock;
using velmora::bench::Detection;
using velmora::bench::InputRecipe;

// Flushed, so that no run pays for writing its input to the disk.
void write_file(const std::filesystem::path& file, const std::string& bytes)
{
    velmora::bench::write_flushed(file, bytes.data(), bytes.size(), velmora::bench::Opening::replace);
    velmora::bench::flush_folder(file.parent_path());
}

// The least a tool pays that keeps a flushed copy of the original beside the
// file while it overwrites it in place: read the file, write the copy and
// flush it with its folder, write the new bytes over the file and flush them,
// remove the copy and flush the folder. No detector runs: a file of plain
// ASCII needs none. `Buffer` is the memory the file is held in: of the kind
// the clean-up's own buffers get (huge pages where Linux offers them), or the
// ordinary heap, as in most tools.
template <class Buffer>
void safe_floor(const std::filesystem::path& file, std::size_t output_size)
{
    using velmora::bench::Opening;
    // One buffer, sized for the larger of input and output, so that no copy is counted.
    const std::size_t input_size = std::filesystem::file_size(file);
    Buffer bytes(std::max(input_size, output_size), '\n');
    {
        std::ifstream in(file, std::ios::binary);
        if (!in.read(bytes.data(), static_cast<std::streamsize>(input_size))) {
            throw std::runtime_error("the floor cannot read " + file.string());
        }
    }
    std::filesystem::path copy = file;
    copy += ".copy";
    velmora::bench::write_flushed(copy, bytes.data(), input_size, Opening::create_new);
    velmora::bench::flush_folder(file.parent_path());
    velmora::bench::write_flushed(file, bytes.data(), output_size, Opening::overwrite);
    std::filesystem::remove(copy);
    velmora::bench::flush_folder(file.parent_path());
}

template <class Action>
double median_seconds(int runs, const std::filesystem::path& file, const std::string& bytes, Action action)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        write_file(file, bytes);  // every run starts from the original bytes
        const auto start = Clock::now();
        action(file);
        times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Runs one clean-up in a fresh process (this program in --peak-of mode),
// whose memory holds nothing of this one's; returns its peak memory.
double peak_memory_of_one_cleanup(const std::filesystem::path& self, const std::filesystem::path& file,
                                  const std::string& bytes)
{
    write_file(file, bytes);
    std::filesystem::path report = file;
    report += ".peak";
    velmora::bench::run_to_completion(self, {"--peak-of", file.string(), report.string()});
    double peak = 0;
    {
        std::ifstream in(report);
        if (!(in >> peak)) throw std::runtime_error("the measuring process wrote no figure");
    }
    std::filesystem::remove(report);
    return peak;
}

std::string upper_case(std::string_view name)
{
    std::string upper(name);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

// Encodings in which a character may take more than one byte, as the detector names them.
bool names_multi_byte(std::string_view name)
{
    static constexpr std::array<std::string_view, 11> kPrefixes = {
        "BIG5", "EUC-", "GB", "HZ", "ISO-2022", "SHIFT_JIS", "UTF-", "UHC", "JOHAB", "CP9", "WINDOWS-9"};
    const std::string upper = upper_case(name);
    return std::any_of(kPrefixes.begin(), kPrefixes.end(),
                       [&](std::string_view prefix) { return upper.starts_with(prefix); });
}

// An input the detector reads otherwise than meant measures something else: stop.
void check_detection(const InputRecipe& input, const velmora::EncodingName& detected)
{
    const std::string shown = detected ? *detected : "no encoding";
    switch (input.detection) {
    case Detection::any:
        return;
    case Detection::big5:
        if (detected && upper_case(*detected) == "BIG5") return;
        throw std::runtime_error("the detector names " + shown + " for " + input.name +
                                 ", not BIG5: the input no longer shows what it is meant to");
    case Detection::weak_guess:
        if (!detected || !names_multi_byte(*detected)) return;
        throw std::runtime_error("the detector names " + shown + " for " + input.name +
                                 ", a multi-byte encoding: the input is meant to leave it guessing");
    }
}

struct Options {
    int runs = 5;
    double scale = 1.0;
    double large_gb = 0;  // a single clean-up of a file this large instead of the inputs
    std::filesystem::path dir = std::filesystem::temp_directory_path();
};

Options parse_options(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; i += 2) {
        const std::string option = argv[i];
        if (i + 1 == argc) throw std::runtime_error("no value after " + option);
        if (option == "--runs") options.runs = std::max(1, std::stoi(argv[i + 1]));
        else if (option == "--scale") options.scale = std::stod(argv[i + 1]);
        else if (option == "--dir") options.dir = argv[i + 1];
        else if (option == "--large") options.large_gb = std::stod(argv[i + 1]);
        else throw std::runtime_error("unknown option " + option);
    }
    return options;
}

// Removes the benchmark's file however the run ends.
struct FileRemover {
    std::filesystem::path file;
    ~FileRemover()
    {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
    }
};

// The physical memory of this machine, to show the large file against it.
double physical_memory_bytes()
{
    std::ifstream info("/proc/meminfo");
    for (std::string line; std::getline(info, line);) {
        if (line.starts_with("MemTotal:")) return std::stod(line.substr(9)) * 1024.0;
    }
    return 0;
}

// One clean-up of an ASCII file of `gigabytes`, written a piece at a time so
// that this process never holds it: its time and its peak memory, measured
// in a process of its own.
void run_large(const std::filesystem::path& self, const Options& options)
{
    const FileRemover remover{options.dir / ("velmora-large-" + std::to_string(std::random_device{}()) + ".brl")};
    const std::filesystem::path& file = remover.file;
    const std::string piece = velmora::bench::input_recipes().front().make(0.64);  // 64 MB of braille lines
    const auto size = static_cast<std::uint64_t>(options.large_gb * 1e9);
    {
        std::ofstream out(file, std::ios::binary);
        for (std::uint64_t written = 0; written < size; written += piece.size()) {
            out.write(piece.data(), static_cast<std::streamsize>(std::min<std::uint64_t>(piece.size(), size - written)));
        }
        if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
    }
    velmora::bench::flush_folder(file.parent_path());
    const double in_size = static_cast<double>(std::filesystem::file_size(file));
    std::filesystem::path report = file;
    report += ".peak";
    const auto start = Clock::now();
    velmora::bench::run_to_completion(self, {"--peak-of", file.string(), report.string()});
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    double peak = 0;
    {
        std::ifstream in(report);
        if (!(in >> peak)) throw std::runtime_error("the measuring process wrote no figure");
    }
    std::filesystem::remove(report);
    const double memory = physical_memory_bytes();
    std::printf("large ASCII file: %.2f GB (%.2f of this machine's %.1f GB of memory), cleaned in %.1f s "
                "(%.0f MB/s), %.2f GB after, peak memory %.1f MB\n",
                in_size / 1e9, memory > 0 ? in_size / memory : 0.0, memory / 1e9, seconds, in_size / 1e6 / seconds,
                static_cast<double>(std::filesystem::file_size(file)) / 1e9, peak / 1e6);
}

void run_benchmark(const std::filesystem::path& self, const Options& options)
{
    const FileRemover remover{options.dir / ("velmora-bench-" + std::to_string(std::random_device{}()) + ".brl")};
    const std::filesystem::path& file = remover.file;
    constexpr double kMB = 1e6;

    std::printf("%-26s %8s %8s %-14s %10s %9s %8s %7s\n", "input", "in MB", "out MB", "detector", "cleanup s",
                "per byte", "peak MB", "peak/in");
    double ascii_seconds_per_byte = 0;
    std::string ascii_summary;
    for (const InputRecipe& input : velmora::bench::input_recipes()) {
        const std::string bytes = input.make(options.scale);
        const double size = static_cast<double>(bytes.size());
        write_file(file, bytes);
        const velmora::EncodingName detected = velmora::myFileCode(file);
        check_detection(input, detected);

        const double cleanup = median_seconds(options.runs, file, bytes,
                                              [](const auto& path) { return velmora::myDelBrlPgsl(path); });
        const std::size_t output_size = std::filesystem::file_size(file);
        const double peak = peak_memory_of_one_cleanup(self, file, bytes);
        const bool reference = ascii_seconds_per_byte == 0;  // the plain ASCII input, which comes first
        if (reference) ascii_seconds_per_byte = cleanup / size;
        std::printf("%-26s %8.1f %8.1f %-14s %10.3f %9.2f %8.1f %7.2f\n", input.name.c_str(), size / kMB,
                    static_cast<double>(output_size) / kMB, detected ? detected->c_str() : "(none)", cleanup,
                    cleanup / size / ascii_seconds_per_byte, peak / kMB, peak / size);
        std::fflush(stdout);

        if (!reference) continue;
        // Against the least any such tool pays, and against unix2dos.
        const double floor = median_seconds(options.runs, file, bytes, [&](const std::filesystem::path& f) {
            safe_floor<velmora::ByteBuffer>(f, output_size);
        });
        const double heap_floor = median_seconds(options.runs, file, bytes, [&](const std::filesystem::path& f) {
            safe_floor<std::string>(f, output_size);
        });
        char line[256];
        std::snprintf(line, sizeof line,
                      "%s: safe floor %.3f s, cleanup / floor %.2f (in the ordinary heap %.3f s, cleanup / that %.2f);\n",
                      input.name.c_str(), floor, cleanup / floor, heap_floor, cleanup / heap_floor);
        ascii_summary = line;
        const std::string why_not = velmora::bench::why_no_unix2dos();
        if (why_not.empty()) {
            const double dos = median_seconds(options.runs, file, bytes, velmora::bench::unix2dos);
            std::snprintf(line, sizeof line, "unix2dos %.3f s, cleanup / unix2dos %.2f", dos, cleanup / dos);
            ascii_summary += line;
        } else {
            ascii_summary += "unix2dos not compared: " + why_not;
        }
    }
    std::printf("\n%s\n", ascii_summary.c_str());
    std::printf(
        "medians of %d runs each, scale %g. per byte: cleanup time per byte / that of the first input. peak: the\n"
        "whole process of one clean-up. safe floor: read the file, write a copy and flush it and its folder,\n"
        "write the cleanup's output over the file in place and flush it, remove the copy, flush the folder\n"
        "(on Windows no folder is flushed), in memory of the kind the clean-up gets (huge pages where Linux\n"
        "offers them) and in the ordinary heap. Each run starts from the input written and flushed.\n",
        options.runs, options.scale);
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        if (argc == 4 && std::strcmp(argv[1], "--peak-of") == 0) {
            velmora::myDelBrlPgsl(argv[2]);
            std::ofstream report(argv[3]);
            report << static_cast<long long>(velmora::bench::peak_memory_of_this_process()) << '\n';
            return report.flush() ? 0 : 1;
        }
        const Options options = parse_options(argc, argv);
        if (options.large_gb > 0) {
            run_large(argv[0], options);
        } else {
            run_benchmark(argv[0], options);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cleanup_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
