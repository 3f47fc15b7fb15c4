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

/// `why` completes "the file's encoding is X, but …".
[[nodiscard]] CleanupError no_codec(const std::filesystem::path& file, std::string_view encoding,
                                    std::string_view why);
[[nodiscard]] CleanupError undecodable(const std::filesystem::path& file, std::string_view encoding,
                                       std::size_t byte_offset);
[[nodiscard]] CleanupError not_a_text_file(const std::filesystem::path& file, std::size_t nul_offset);
[[nodiscard]] CleanupError not_written_back_exactly(const std::filesystem::path& file, std::string_view encoding,
                                                    std::size_t byte_offset);
[[nodiscard]] CleanupError uncertain_single_byte_encoding(const std::filesystem::path& file,
                                                          std::string_view encoding, std::size_t byte_offset);
[[nodiscard]] CleanupError uncertain_substitution(const std::filesystem::path& file, std::string_view encoding,
                                                  std::size_t byte_offset);
/// Several encodings read the file exactly, and cleaning gives different
/// bytes under `first` and `second`, from the given line of the file on.
[[nodiscard]] CleanupError readings_disagree(const std::filesystem::path& file,
                                             const std::vector<std::string>& readings, std::string_view first,
                                             std::string_view second, std::optional<std::size_t> line);
/// Too large for the system's converter, which takes about 2 GB at a time (Windows).
[[nodiscard]] CleanupError too_large_to_convert(const std::filesystem::path& file, std::string_view encoding);
/// The system's converter failed with an error code (Windows).
[[nodiscard]] CleanupError conversion_failed(const std::filesystem::path& file, std::string_view encoding,
                                             unsigned long code);
/// An encoding by the name people know it by, with the language it is for: "Big5（繁體中文）".
[[nodiscard]] std::string known_encoding_name(std::string_view encoding);
/// How messages name the system's encoding when it stands in for a detector
/// that had no guess, so that it is not taken for what was detected.
[[nodiscard]] std::string system_encoding_shown(std::string_view encoding);
[[nodiscard]] CleanupError unencodable(const std::filesystem::path& file, std::string_view encoding,
                                       char32_t character);

}  // namespace velmora
