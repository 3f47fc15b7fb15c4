/*
 * Reads this process's peak memory from procfs and runs a child program to its end, with every
 * failure thrown.
 */
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <stdexcept>

#include "child_process.h"

extern char** environ;

namespace velmora::bench {

double peak_memory_of_this_process()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // The figure is in kB and stod stops at the unit, so "2048 kB" gives 2097152 bytes.
        if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) * 1024.0;
    }
    throw std::runtime_error("no VmHWM in /proc/self/status");
}

void run_to_completion(const std::filesystem::path& program, const std::vector<std::string>& arguments)
{
    std::string name = program.string();
    // These pointers lead into name and copies, so neither string storage may change before the
    // spawn.
    std::vector<char*> argv{name.data()};
    std::vector<std::string> copies(arguments);
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawnp(&child, name.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        throw std::runtime_error("cannot start " + name);
    }
    int status = 0;
    // WEXITSTATUS means something only after a normal exit.
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(name + " failed");
    }
}

}  // namespace velmora::bench
