// What the window does to one file, behind one seam: clean it (keeping its
// original for undo where asked), see what cleaning it would do, put its
// original back. Tests and the benchmark stand in for any of them.
#pragma once

#include "velmora/engine.h"

#include <filesystem>
#include <functional>
#include <string>

namespace velmora {

/// What cleans one file: myDelBrlPgsl, or a stand-in.
using FileCleaner = std::function<CleanupOutcome(const std::filesystem::path&)>;

struct FileOperations {
    std::function<CleanupOutcome(const std::filesystem::path&, const KeepOriginal&)> clean;
    std::function<CleanupOutcome(const std::filesystem::path&)> preview;
    std::function<RestoreOutcome(const std::filesystem::path&, const std::string&)> restore;

    /// The engine's: myDelBrlPgsl, myPreviewBrl, myRestoreBrl.
    [[nodiscard]] static FileOperations of_engine();
    /// The engine's, cleaning with `clean` instead, which keeps no original.
    [[nodiscard]] static FileOperations cleaning_with(FileCleaner clean);
};

}  // namespace velmora
