// The engine's failures as the user reads them, in one place for every platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/system_failure.h"
#include "refusal.h"
#include "velmora/engine.h"

namespace velmora {

[[nodiscard]] CleanupError cannot_open_for_reading(const std::filesystem::path& file, const SystemErrorText& reason);
[[nodiscard]] CleanupError cannot_read(const std::filesystem::path& file, const SystemErrorText& reason);
[[nodiscard]] CleanupError cannot_open_for_writing(const std::filesystem::path& file, const SystemErrorText& reason);
[[nodiscard]] CleanupError locked_by_another_program(const std::filesystem::path& file, const SystemErrorText& reason);
[[nodiscard]] CleanupError write_failed_and_restored(const std::filesystem::path& file, const SystemErrorText& reason);
[[nodiscard]] CleanupError write_and_restore_failed(const std::filesystem::path& file, const SystemErrorText& reason,
                                                    const SystemErrorText& restore_reason,
                                                    const std::filesystem::path& saved_as);
[[nodiscard]] CleanupError changed_by_another_program(const std::filesystem::path& file);

[[nodiscard]] CleanupError not_a_text_file(const std::filesystem::path& file, std::size_t nul_offset);

/// Why the file's content is refused, said of the file.
[[nodiscard]] CleanupError failure_message(const std::filesystem::path& file, const Refusal& refusal);

/// An encoding by the name people know it by, with the language it is for: "Big5（繁體中文）".
[[nodiscard]] std::string known_encoding_name(std::string_view encoding);
/// How messages name the system's encoding when it stands in for a detector
/// that had no guess, so that it is not taken for what was detected.
[[nodiscard]] std::string system_encoding_shown(std::string_view encoding);
[[nodiscard]] CleanupError cannot_query_file(const std::filesystem::path& file, const SystemErrorText& reason);
[[nodiscard]] CleanupError read_ended_early(const std::filesystem::path& file, std::size_t count,
                                            std::uint64_t size);
/// The copy of the original that must exist before the file is written could
/// not be made in `folder`, the folder of the file itself.
[[nodiscard]] CleanupError copy_not_made(const std::filesystem::path& file, const std::filesystem::path& folder,
                                         const SystemErrorText& reason);
/// No name for that copy fits in the folder, however short its stem.
[[nodiscard]] CleanupError no_copy_name_fits(const std::filesystem::path& file, const std::filesystem::path& folder);
/// `refusal` (the file holds its original bytes), and the complete copy of them that stays.
[[nodiscard]] CleanupError with_copy_left(const CleanupError& refusal, const std::filesystem::path& copy,
                                          const SystemErrorText& reason);
/// `refusal`, and a copy begun but not finished that stays.
[[nodiscard]] CleanupError with_part_made_copy_left(const CleanupError& refusal, const std::filesystem::path& copy,
                                                    const SystemErrorText& reason);
/// No failure: the file was cleaned and saved, and the copy made before writing stays.
[[nodiscard]] std::string cleaned_but_copy_left(const std::filesystem::path& file, const std::filesystem::path& copy,
                                                const SystemErrorText& reason);

}  // namespace velmora
