// What a failed system call means for the user: the system's own words, and
// the kind of cause that decides what they can do about it.
#pragma once

#include <filesystem>
#include <string>
#include <utility>

namespace velmora {

/// The causes users meet, each with its own next step; `other` keeps only the system's words.
enum class SystemCause {
    other,
    read_only,       // the file is marked read-only
    read_only_disk,  // the disk takes no writing (a write-protected stick, a disc)
    in_use,          // another program has the file open or locked
    no_permission,   // on the file, or on a folder of its path
    disk_full,       // or the user's quota
    device_gone,     // a disk, USB stick or network share removed, cut off or failing
    out_of_memory,
};

/// The system's words for a failed call, as valid UTF-8, and their cause.
struct SystemErrorText {
    SystemErrorText() = default;
    SystemErrorText(std::string text, SystemCause why = SystemCause::other) : words(std::move(text)), cause(why) {}
    std::string words;
    SystemCause cause = SystemCause::other;
};

/// The cause of an error code: errno, or GetLastError() on Windows.
[[nodiscard]] SystemCause cause_of(unsigned long code);

/// The cause of an error code met opening `file` for writing, where a
/// refusal of access may be the file's read-only mark.
[[nodiscard]] SystemCause cause_of_write_refusal(const std::filesystem::path& file, unsigned long code);

}  // namespace velmora
