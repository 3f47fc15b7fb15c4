/*
 * Asks Windows for this process's peak memory, and runs a child from one command line in which
 * each word is quoted so that it splits back into the same arguments.
 */
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <stdexcept>

#include "child_process.h"

namespace velmora::bench {

double peak_memory_of_this_process()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) {
        throw std::runtime_error("GetProcessMemoryInfo failed");
    }
    return static_cast<double>(std::max(counters.PeakWorkingSetSize, counters.PeakPagefileUsage));
}

namespace {

// Quotes one argument the way the C runtime splits a command line.
std::wstring quoted(const std::wstring& argument)
{
    std::wstring out = L"\"";
    // Counts backslashes held back until the next character shows whether they need escaping.
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Before a quote, n backslashes become 2n + 1: one becomes three, read back as one
        // backslash and a literal quote.
        out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    // Doubled because the closing quote follows; a single trailing backslash would otherwise
    // escape it.
    out.append(2 * backslashes, L'\\');
    return out + L"\"";
}

}  // namespace

void run_to_completion(const std::filesystem::path& program, const std::vector<std::string>& arguments)
{
    // Kept in a mutable string, since CreateProcessW may write to the buffer.
    std::wstring command_line = quoted(program.wstring());
    for (const std::string& argument : arguments) {
        command_line += L' ' + quoted(std::filesystem::path(argument).wstring());
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // No application name: the command line's first word is looked up as Windows looks up a program.
    if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        throw std::runtime_error("cannot start " + program.string());
    }
    CloseHandle(process.hThread);
    DWORD exit_code = 1;
    // The exit code is asked for only after the wait, as a running process has none yet.
    const bool waited = WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
                        GetExitCodeProcess(process.hProcess, &exit_code);
    CloseHandle(process.hProcess);
    if (!waited || exit_code != 0) throw std::runtime_error(program.string() + " failed");
}

}  // namespace velmora::bench
