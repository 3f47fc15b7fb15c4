// The engine's failures as the user reads them, in one place for every platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "files/file_failure.h"
#include "files/system_failure.h"
#include "refusal.h"
#include "velmora/engine.h"

namespace velmora {

/// What the user is told of a failure of the file layer with `file`: what
/// failed, why, what the file holds and any copy that stays beside it.
[[nodiscard]] CleanupError failure_message(const std::filesystem::path& file, const FileFailure& failure);
/// The value, or the failure of the file layer worded for `file` and thrown.
template <class T>
[[nodiscard]] T value_or_thrown(const std::filesystem::path& file, OrFailure<T> result)
{
    if (const auto* failure = std::get_if<FileFailure>(&result)) throw failure_message(file, *failure);
    return std::get<T>(std::move(result));
}
/// No failure: `file` was cleaned and saved, and the copy made before writing stays.
[[nodiscard]] std::string cleaned_but_copy_left(const std::filesystem::path& file, const CopyLeft& copy);

/// Why the file's content is refused, said of the file.
[[nodiscard]] CleanupError failure_message(const std::filesystem::path& file, const Refusal& refusal);

/// An encoding by the name people know it by, with the language it is for: "Big5（繁體中文）".
[[nodiscard]] std::string known_encoding_name(std::string_view encoding);
/// How messages name the system's encoding when it stands in for a detector
/// that had no guess, so that it is not taken for what was detected.
[[nodiscard]] std::string system_encoding_shown(std::string_view encoding);

}  // namespace velmora
