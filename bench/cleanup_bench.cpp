// Prints, for each generated input, the median time of myDelBrlPgsl against
// a floor that reads the file, runs the detector over it, writes a flushed
// copy of it and as many bytes as the clean-up writes, with their ratio; the
// median time of unix2dos converting the same file in place (line endings
// only), with the clean-up's ratio to it; and the peak memory of one clean-up
// as a multiple of the file size (measured in a fresh process, so nothing of
// this one is counted).
//
//   cleanup_bench [--runs N] [--scale F] [--dir D]
#include <fcntl.h>
#include <uchardet.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "input_generator.h"
#include "velmora/engine.h"

namespace {

using Clock = std::chrono::steady_clock;

void write_file(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

// Writes the bytes to the file opened with `flags` and flushes them.
void write_and_flush(const std::filesystem::path& file, const char* bytes, std::size_t size, int flags)
{
    const int fd = ::open(file.c_str(), flags, 0600);
    if (fd < 0 || ::write(fd, bytes, size) != static_cast<ssize_t>(size) || ::fsync(fd) != 0) {
        throw std::runtime_error("baseline cannot write " + file.string());
    }
    ::close(fd);
}

void flush_folder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0 || ::fsync(fd) != 0) throw std::runtime_error("baseline cannot flush " + folder.string());
    ::close(fd);
}

// The least a tool must do that keeps a flushed copy of the original beside
// the file while it overwrites it: read, detect, write the copy and flush it
// with its folder, write the output over the file and flush it, remove the copy.
void baseline(const std::filesystem::path& file, std::size_t output_size)
{
    // One buffer, sized for the larger of input and output, so that no copy is counted.
    const std::size_t input_size = std::filesystem::file_size(file);
    std::string bytes(std::max(input_size, output_size), '\n');
    {
        std::ifstream in(file, std::ios::binary);
        if (!in.read(bytes.data(), static_cast<std::streamsize>(input_size))) {
            throw std::runtime_error("baseline cannot read " + file.string());
        }
    }
    uchardet_t detector = uchardet_new();
    uchardet_handle_data(detector, bytes.data(), input_size);
    uchardet_data_end(detector);
    volatile char first = *uchardet_get_charset(detector);
    (void)first;
    uchardet_delete(detector);
    std::filesystem::path copy = file;
    copy += ".copy";
    write_and_flush(copy, bytes.data(), input_size, O_WRONLY | O_CREAT | O_EXCL);
    flush_folder(file.parent_path());
    write_and_flush(file, bytes.data(), output_size, O_WRONLY | O_TRUNC);
    std::filesystem::remove(copy);
    flush_folder(file.parent_path());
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

// unix2dos, in place and quiet, when the system has it.
bool have_unix2dos() { return std::system("unix2dos --version >/dev/null 2>&1") == 0; }

void unix2dos(const std::filesystem::path& file)
{
    const std::string command = "unix2dos -q '" + file.string() + "'";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

// The high-water mark of this process's resident set, in bytes.
double peak_resident_bytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) * 1024.0;
    }
    throw std::runtime_error("no VmHWM in /proc/self/status");
}

// Runs one clean-up in a fresh process (this program in --peak-of mode),
// whose memory holds nothing of this one's; returns its peak resident set.
double peak_memory_of_one_cleanup(const char* self, const std::filesystem::path& file, const std::string& bytes)
{
    write_file(file, bytes);
    const std::string command = std::string("'") + self + "' --peak-of '" + file.string() + "'";
    FILE* child = ::popen(command.c_str(), "r");
    if (child == nullptr) throw std::runtime_error("cannot start " + command);
    double peak = 0;
    const bool read = std::fscanf(child, "%lf", &peak) == 1;
    if (::pclose(child) != 0 || !read) throw std::runtime_error("the measuring process failed");
    return peak;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        if (argc == 3 && std::strcmp(argv[1], "--peak-of") == 0) {
            velmora::myDelBrlPgsl(argv[2]);
            std::printf("%.0f\n", peak_resident_bytes());
            return 0;
        }
        int runs = 5;
        double scale = 1.0;
        std::filesystem::path dir = std::filesystem::temp_directory_path();
        for (int i = 1; i + 1 < argc; i += 2) {
            const std::string option = argv[i];
            if (option == "--runs") runs = std::max(1, std::stoi(argv[i + 1]));
            else if (option == "--scale") scale = std::stod(argv[i + 1]);
            else if (option == "--dir") dir = argv[i + 1];
            else throw std::runtime_error("unknown option " + option);
        }
        const std::filesystem::path file = dir / ("velmora-bench-" + std::to_string(::getpid()) + ".brl");

        const bool with_unix2dos = have_unix2dos();
        std::printf("%-26s %8s %8s %10s %8s %6s %10s %6s %8s\n", "input", "in MB", "out MB", "cleanup s", "floor s",
                    "ratio", "unix2dos s", "ratio", "peak/in");
        for (const velmora::bench::Input& input : velmora::bench::generate_inputs(scale)) {
            const double cleanup = median_seconds(runs, file, input.bytes, velmora::myDelBrlPgsl);
            const std::size_t output_size = std::filesystem::file_size(file);
            const double floor = median_seconds(runs, file, input.bytes,
                                                [&](const std::filesystem::path& f) { baseline(f, output_size); });
            const double dos = with_unix2dos ? median_seconds(runs, file, input.bytes, unix2dos) : 0.0;
            const double peak = peak_memory_of_one_cleanup(argv[0], file, input.bytes);
            const double size = static_cast<double>(input.bytes.size());
            std::printf("%-26s %8.1f %8.1f %10.3f %8.3f %6.2f", input.name.c_str(), size / 1e6,
                        static_cast<double>(output_size) / 1e6, cleanup, floor, cleanup / floor);
            if (with_unix2dos) {
                std::printf(" %10.3f %6.2f", dos, cleanup / dos);
            } else {
                std::printf(" %10s %6s", "n/a", "n/a");
            }
            std::printf(" %8.2f\n", peak / size);
            std::fflush(stdout);
        }
        std::filesystem::remove(file);
        std::printf("medians of %d runs each; ratio: cleanup / floor (read + detect + write a copy + fsync it and "
                    "its folder + write the output + fsync + remove the copy), then cleanup / unix2dos; peak is the "
                    "whole process's resident set\n",
                    runs);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cleanup_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
