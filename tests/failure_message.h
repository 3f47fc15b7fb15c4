// What a refusal tells the user, for tests that check the message.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "velmora/engine.h"

namespace velmora::testing {

/// The message of the CleanupError that `action` throws, or "" when none is thrown.
inline std::string failure_of(const std::function<void()>& action)
{
    try {
        action();
    } catch (const CleanupError& error) {
        return error.what();
    }
    return "";
}

/// The message of cleaning `file`: the refusal, or the notice of a copy of
/// the original that stayed beside the cleaned file; "" when it is cleaned
/// and nothing stayed.
inline std::string failure_of(const std::filesystem::path& file)
{
    std::string notice;
    const std::string failure = failure_of([&] {
        if (const CleanupOutcome outcome = myDelBrlPgsl(file); outcome.kept) notice = outcome.kept->notice;
    });
    return failure.empty() ? notice : failure;
}

/// What the refusal of cleaning `file` says of "this file", for a place
/// that shows the file's name beside it; "" when it is not refused.
inline std::string reason_of(const std::filesystem::path& file)
{
    try {
        (void)myDelBrlPgsl(file);
    } catch (const CleanupError& error) {
        return error.reason();
    }
    return "";
}

/// The same as batch mode's results table says it, with its own next step.
inline std::string batch_reason_of(const std::filesystem::path& file)
{
    try {
        (void)myDelBrlPgsl(file);
    } catch (const CleanupError& error) {
        return error.batch_reason();
    }
    return "";
}

}  // namespace velmora::testing
