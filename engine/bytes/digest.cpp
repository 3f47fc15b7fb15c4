/*
 * Mixes the input in stripes of 64 bytes, one word to each of eight lanes, then folds the lanes,
 * the total size and the leftover bytes into one number. add holds an unfinished stripe in tail_,
 * so stripes start at the same offsets however the input is cut. value changes no member, so
 * adding can go on after it.
 */
#include "bytes/digest.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace velmora {

namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ULL;
constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63ULL;

std::uint64_t word_at(const char* bytes)
{
    std::uint64_t word = 0;
    // Copied because the bytes may not be aligned for a word. The result follows the machine's
    // byte order.
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

std::uint64_t round(std::uint64_t lane, std::uint64_t word)
{
    return std::rotl(lane + word * kPrime2, 31) * kPrime1;
}

std::uint64_t merge(std::uint64_t sum, std::uint64_t lane)
{
    return (sum ^ round(0, lane)) * kPrime1 + kPrime4;
}

}  // namespace

void Digest::add_stripe(const char* stripe)
{
    for (std::size_t lane = 0; lane < lanes_.size(); ++lane) lanes_[lane] = round(lanes_[lane], word_at(stripe + 8 * lane));
}

void Digest::add(std::string_view bytes)
{
    size_ += bytes.size();
    if (tail_size_ != 0) {
        // With 60 bytes held, a piece of 10 gives 4 to complete the stripe and leaves 6 for the
        // tail.
        const std::size_t taken = std::min(bytes.size(), kStripe - tail_size_);
        std::memcpy(tail_.data() + tail_size_, bytes.data(), taken);
        tail_size_ += taken;
        bytes.remove_prefix(taken);
        if (tail_size_ < kStripe) return;
        add_stripe(tail_.data());
        tail_size_ = 0;
    }
    for (; bytes.size() >= kStripe; bytes.remove_prefix(kStripe)) add_stripe(bytes.data());
    std::memcpy(tail_.data(), bytes.data(), bytes.size());
    tail_size_ = bytes.size();
}

std::uint64_t Digest::value() const
{
    std::uint64_t sum = 0;
    for (std::size_t lane = 0; lane < lanes_.size(); ++lane) sum += std::rotl(lanes_[lane], static_cast<int>(1 + 6 * lane));
    for (const std::uint64_t lane : lanes_) sum = merge(sum, lane);
    sum += size_;
    std::size_t at = 0;
    // A tail of 13 bytes goes in as one word and five single bytes.
    for (; at + 8 <= tail_size_; at += 8) sum = std::rotl(sum ^ round(0, word_at(tail_.data() + at)), 27) * kPrime1 + kPrime4;
    for (; at < tail_size_; ++at) {
        sum = std::rotl(sum ^ (static_cast<unsigned char>(tail_[at]) * kPrime3), 11) * kPrime1;
    }
    sum ^= sum >> 33;
    sum *= kPrime2;
    sum ^= sum >> 29;
    sum *= kPrime3;
    sum ^= sum >> 32;
    return sum;
}

}  // namespace velmora
