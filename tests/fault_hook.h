// Reaching into the file layer through its fault seam, for tests.
#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/file_call_seam.h"

namespace velmora::testing {

/// A fault hook installed for the life of the object.
class ScopedFaultHook {
public:
    explicit ScopedFaultHook(FaultHook hook) { set_fault_hook(std::move(hook)); }
    ~ScopedFaultHook() { set_fault_hook({}); }
    ScopedFaultHook(const ScopedFaultHook&) = delete;
    ScopedFaultHook& operator=(const ScopedFaultHook&) = delete;
};

/// The file-layer calls `action` makes, in order, letting each do its work.
inline std::vector<FileCall> calls_made_by(const std::function<void()>& action)
{
    std::vector<FileCall> calls;
    const ScopedFaultHook hook([&](FileCall call) {
        calls.push_back(call);
        return Fault{};
    });
    action();
    return calls;
}

/// Writes the bytes as another program would; false when the system refused it.
inline bool save_as_another_program(const std::filesystem::path& file, std::string_view bytes,
                                    std::ios::openmode mode = std::ios::trunc)
{
    std::ofstream out(file, std::ios::binary | mode);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return !out.fail();
}

/// The names of the files in the folder other than `except`.
inline std::vector<std::string> other_files(const std::filesystem::path& folder, std::string_view except)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename() != except) names.push_back(entry.path().filename().string());
    }
    return names;
}

}  // namespace velmora::testing
