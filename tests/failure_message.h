// What a refusal tells the user, for tests that check the message.
#pragma once

#include <filesystem>
#include <functional>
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

/// The message of cleaning `file`, or "" when it is cleaned.
inline std::string failure_of(const std::filesystem::path& file)
{
    return failure_of([&] { myDelBrlPgsl(file); });
}

}  // namespace velmora::testing
