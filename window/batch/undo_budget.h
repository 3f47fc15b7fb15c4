// The memory a batch may spend on keeping originals for 還原這批檔案: a
// quarter of the computer's memory, at most 1 GiB, shared by the batch's
// files in the order they are written. Nothing is kept on disk for undo.
#pragma once

#include <cstddef>
#include <mutex>

namespace velmora {

class UndoBudget {
public:
    /// A quarter of `physical_memory`, at most 1 GiB.
    [[nodiscard]] static std::size_t for_memory(std::size_t physical_memory);

    explicit UndoBudget(std::size_t bytes) : left_(bytes) {}

    /// Takes `size` bytes of the budget when they fit; false, taking nothing, when not.
    [[nodiscard]] bool take(std::size_t size);

private:
    std::mutex mutex_;
    std::size_t left_;
};

/// The computer's physical memory in bytes; 0 when the system does not say.
[[nodiscard]] std::size_t physical_memory();

}  // namespace velmora
