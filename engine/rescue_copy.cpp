/*
 * Tries numbered names beside the document until one can be created with the original bytes; a
 * taken name costs one attempt, any other error ends the search.
 */
#include "rescue_copy.h"

#include <string>

namespace velmora {

namespace {
constexpr int kMostAttempts = 100;
}  // namespace

std::filesystem::path rescue_copy_name(const std::filesystem::path& file, int attempt)
{
    // Only the last extension is split off: book.tar.gz gives book.tar.original.gz.
    std::filesystem::path name = file.stem();
    name += attempt == 1 ? ".original" : ".original-" + std::to_string(attempt);
    name += file.extension();
    return file.parent_path() / name;
}

RescueOutcome save_rescue_copy(const std::filesystem::path& file, std::string_view bytes)
{
    for (int attempt = 1; attempt <= kMostAttempts; ++attempt) {
        const std::filesystem::path candidate = rescue_copy_name(file, attempt);
        const NewFileResult result = create_new_file(candidate, bytes);
        if (result.name_taken) continue;
        // Only a taken name is cured by trying the next number.
        if (result.error) return {std::nullopt, *result.error};
        return {candidate, {}};
    }
    return {std::nullopt, "旁邊已有 " + std::to_string(kMostAttempts) + " 個這樣命名的檔案"};
}

}  // namespace velmora
