#include "files/original_copy.h"

#include <string>
#include <vector>

#include "failure_messages.h"
#include "files/file_io.h"

namespace velmora {

namespace {
constexpr int kMostAttempts = 100;
}  // namespace

std::filesystem::path original_copy_name(const std::filesystem::path& file, int attempt)
{
    std::filesystem::path name = file.stem();
    name += attempt == 1 ? ".original" : ".original-" + std::to_string(attempt);
    name += file.extension();
    return file.parent_path() / name;
}

OriginalCopy save_original_copy(const std::filesystem::path& file, std::string_view bytes)
{
    std::vector<std::filesystem::path> names;
    for (int attempt = 1; attempt <= kMostAttempts; ++attempt) names.push_back(original_copy_name(file, attempt));
    const NewFileOutcome outcome = create_new_file(names, bytes);
    if (outcome.name) return {file, *outcome.name};

    const CleanupError refusal = copy_not_made(
        file, outcome.error ? *outcome.error : "旁邊已有 " + std::to_string(kMostAttempts) + " 個這樣命名的檔案");
    if (outcome.left) throw with_part_made_copy_left(refusal, *outcome.left, outcome.left_error);
    throw refusal;
}

CleanupError without_copy(const OriginalCopy& copy, const CleanupError& refusal)
{
    if (const std::optional<SystemErrorText> error = remove_file(copy.name)) {
        return with_copy_left(refusal, copy.name, *error);
    }
    return refusal;
}

std::optional<KeptCopy> remove_original_copy(const OriginalCopy& copy)
{
    if (const std::optional<SystemErrorText> error = remove_file(copy.name)) {
        return KeptCopy{copy.name, cleaned_but_copy_left(copy.file, copy.name, *error)};
    }
    return std::nullopt;
}

}  // namespace velmora
