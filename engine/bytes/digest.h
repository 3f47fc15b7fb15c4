// A 64-bit digest of bytes given in pieces of any size: the same bytes give
// the same digest however they are cut. It tells whether a file read twice
// held the same bytes both times without keeping them; it is no defence
// against someone who makes two files collide on purpose.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velmora {

class Digest {
public:
    void add(std::string_view bytes);
    /// The digest of every byte added so far.
    [[nodiscard]] std::uint64_t value() const;
    [[nodiscard]] std::uint64_t size() const { return size_; }

private:
    // Eight lanes of eight bytes, each its own chain of multiplications, so
    // that the processor works on all of them at once.
    static constexpr std::size_t kLanes = 8;
    static constexpr std::size_t kStripe = 8 * kLanes;
    void add_stripe(const char* stripe);

    std::array<std::uint64_t, kLanes> lanes_{0x60EA27EEADC0B5D6ULL, 0xC2B2AE3D27D4EB4FULL, 0, 0x61C8864E7A143579ULL,
                                             0x27D4EB2F165667C5ULL, 0x9E3779B185EBCA87ULL, 1, 0x85EBCA77C2B2AE63ULL};
    std::array<char, kStripe> tail_{};
    std::size_t tail_size_ = 0;
    std::uint64_t size_ = 0;
};

}  // namespace velmora
