#include "files/original_copy.h"

#include <string>
#include <utility>

#include "encodings/text_checks.h"
#include "files/file_io.h"

namespace velmora {

namespace {

constexpr int kMostAttempts = 100;

// Whether a unit of a name continues a character begun before it: a UTF-8
// continuation byte where names are bytes, a low surrogate where they are UTF-16.
template <class Unit>
bool continues_character(Unit unit)
{
    if constexpr (sizeof(Unit) == 1) {
        return (static_cast<unsigned char>(unit) & 0xC0) == 0x80;
    } else {
        return unit >= 0xDC00 && unit <= 0xDFFF;
    }
}

// Whether the name's characters can be told apart: a byte name only in
// UTF-8. In another encoding (a Big5 name from an old archive) any byte may
// be the second of a pair, and only the budget is known.
template <class Unit>
bool characters_known(const std::basic_string<Unit>& stem)
{
    if constexpr (sizeof(Unit) == 1) {
        return first_invalid_utf8(std::string_view(stem.data(), stem.size())) == stem.size();
    } else {
        return true;
    }
}

// At most `units` units of the stem, never half a character where the
// characters are known: empty only when not even the first one fits.
template <class Unit>
std::basic_string<Unit> cut_to(const std::basic_string<Unit>& stem, std::size_t units)
{
    if (stem.size() <= units) return stem;
    if (!characters_known(stem)) return stem.substr(0, units);
    std::size_t end = units;
    while (end > 0 && continues_character(stem[end])) --end;
    return stem.substr(0, end);
}

// The name the copy has while it is written, where it cannot be written
// without one: hidden, and never one the copy could lastingly have.
std::optional<std::filesystem::path> passing_copy_name(const std::filesystem::path& file, int attempt,
                                                       std::size_t longest)
{
    constexpr std::size_t kAdded = std::char_traits<char>::length("..part");
    if (longest <= kAdded) return std::nullopt;
    const std::optional<std::filesystem::path> lasting = original_copy_name(file, attempt, longest - kAdded);
    if (!lasting) return std::nullopt;
    std::filesystem::path name(".");
    name += lasting->filename();
    name += ".part";
    return lasting->parent_path() / name;
}

}  // namespace

std::optional<std::filesystem::path> original_copy_name(const std::filesystem::path& file, int attempt,
                                                        std::size_t longest)
{
    std::filesystem::path added(attempt == 1 ? ".original" : ".original-" + std::to_string(attempt));
    added += file.extension();
    const std::size_t added_units = added.native().size();
    if (longest <= added_units) return std::nullopt;
    const auto stem = cut_to(file.stem().native(), longest - added_units);
    if (stem.empty()) return std::nullopt;
    std::filesystem::path name(stem);
    name += added;
    return file.parent_path() / name;
}

OrFailure<OriginalCopy> save_original_copy(const std::filesystem::path& file, OpenedFile& opened,
                                           const NewFileContent& content)
{
    // Beside the file that is overwritten, not beside a link to it: on the
    // same disk, and in a folder that may differ from the link's.
    std::filesystem::path real;
    bool moved = false;
    if (const std::optional<SystemErrorText> error = opened.real_file(real, moved)) {
        return FileFailure{.what = FileFailure::What::copy_not_made, .reason = *error, .folder = file.parent_path()};
    }
    if (moved) return FileFailure{.what = FileFailure::What::changed_by_another_program};
    const std::filesystem::path folder = real.parent_path();
    const std::size_t longest = longest_name_in(folder.empty() ? std::filesystem::path(".") : folder);
    // A passing name is 6 units longer, and is used only where the system
    // has no files without a name: it does not shorten the lasting ones.
    NewFileNames names;
    for (int attempt = 1; attempt <= kMostAttempts; ++attempt) {
        std::optional<std::filesystem::path> lasting = original_copy_name(real, attempt, longest);
        if (!lasting) break;
        names.lasting.push_back(*std::move(lasting));
        if (std::optional<std::filesystem::path> passing = passing_copy_name(real, attempt, longest)) {
            names.passing.push_back(*std::move(passing));
        }
    }
    if (names.lasting.empty()) return FileFailure{.what = FileFailure::What::no_copy_name_fits, .folder = folder};

    const NewFileOutcome outcome = create_new_file(names, content, real);
    if (outcome.name) return OriginalCopy{*outcome.name};

    FileFailure refusal{.what = FileFailure::What::every_copy_name_taken, .at = names.lasting.size(), .folder = folder};
    if (outcome.name_too_long) {
        refusal = FileFailure{.what = FileFailure::What::no_copy_name_fits, .folder = folder};
    } else if (outcome.error) {
        refusal = FileFailure{.what = FileFailure::What::copy_not_made, .reason = *outcome.error, .folder = folder};
    }
    if (outcome.left) refusal.copy_left = CopyLeft{*outcome.left, outcome.left_error, false};
    return refusal;
}

FileFailure without_copy(const OriginalCopy& copy, FileFailure refusal)
{
    if (std::optional<SystemErrorText> error = remove_file(copy.name)) {
        refusal.copy_left = CopyLeft{copy.name, *std::move(error), true};
    }
    return refusal;
}

Rewritten remove_original_copy(const OriginalCopy& copy)
{
    if (std::optional<SystemErrorText> error = remove_file(copy.name)) {
        return CopyLeft{copy.name, *std::move(error), true};
    }
    return std::nullopt;
}

}  // namespace velmora
