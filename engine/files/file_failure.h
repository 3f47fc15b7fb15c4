// Why the file layer could not do what it was asked, as a value: what failed,
// the system's words where a call failed, and the numbers and other paths the
// user needs to hear of. The file's own path is not in it: the per-file
// operation, which knows the file, words the failure (failure_messages.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <variant>

#include "files/system_failure.h"

namespace velmora {

/// A copy made beside the file that could not be removed again.
struct CopyLeft {
    std::filesystem::path name;
    SystemErrorText reason;  // why it could not be removed
    bool complete = true;    // false for a copy begun but not finished
};

struct FileFailure {
    enum class What {
        not_text,                    // a NUL byte at `at` in the first block
        cannot_open_for_reading,     // `reason`
        cannot_read,                 // `reason`
        read_ended_early,            // `at` bytes read of `size`
        cannot_query,                // size and modification time: `reason`
        cannot_open_for_writing,     // `reason`
        locked_by_another_program,   // `reason`
        changed_by_another_program,  // since it was read
        copy_not_made,               // in `folder`: `reason`
        no_copy_name_fits,           // in `folder`
        every_copy_name_taken,       // in `folder`, by files under all `at` names tried
        write_failed_and_restored,   // `reason`; the original bytes are back
        write_and_restore_failed,    // `reason`, then `restore_reason`; the original bytes are in `saved_as`
    };
    What what;
    SystemErrorText reason{};
    std::size_t at = 0;
    std::uint64_t size = 0;
    std::filesystem::path folder{};
    SystemErrorText restore_reason{};
    std::filesystem::path saved_as{};
    /// A copy that stays beside the file (which holds its original bytes).
    std::optional<CopyLeft> copy_left{};
};

/// A value of type T, or why the file layer could not give one.
template <class T>
using OrFailure = std::variant<T, FileFailure>;

/// What became of a rewrite that went through: the copy of the original that
/// stayed beside the file, if one did.
using Rewritten = std::optional<CopyLeft>;

}  // namespace velmora
