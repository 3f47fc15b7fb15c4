/*
 * Builds the set of three file operations as lambdas that forward to the engine, or the same set
 * with only the cleaning step replaced.
 */
#include "batch/file_operations.h"

#include <utility>

namespace velmora {

FileOperations FileOperations::of_engine()
{
    return {[](const std::filesystem::path& file, const KeepOriginal& keep) { return myDelBrlPgsl(file, keep); },
            [](const std::filesystem::path& file) { return myPreviewBrl(file); },
            [](const std::filesystem::path& file, const std::string& original) {
                return myRestoreBrl(file, original);
            }};
}

FileOperations FileOperations::cleaning_with(FileCleaner clean)
{
    FileOperations operations = of_engine();
    operations.clean = [clean = std::move(clean)](const std::filesystem::path& file, const KeepOriginal&) {
        return clean(file);
    };
    return operations;
}

}  // namespace velmora
