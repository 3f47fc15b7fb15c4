// The peak memory of one clean-up is measured in a process of its own, which
// holds nothing of the benchmark's inputs or of earlier runs.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace velmora::bench {

/// The most memory this process has held so far, in bytes: its peak resident
/// set on Linux, the larger of its peak working set and peak private bytes on Windows.
[[nodiscard]] double peak_memory_of_this_process();

/// Runs the program (looked up in PATH when it is a bare name) with the
/// arguments, without a shell, and waits for it;
/// throws when it cannot be started or does not exit with 0.
void run_to_completion(const std::filesystem::path& program, const std::vector<std::string>& arguments);

}  // namespace velmora::bench
