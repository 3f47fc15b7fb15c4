// The UTF-8 check finds the first byte that does not belong to well-formed
// UTF-8 where utf8cpp finds it, on random bytes near every edge of the form.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <utf8/core.h>

#include "encodings/text_checks.h"

namespace velmora {
namespace {

std::size_t utf8cpp_first_invalid(const std::string& bytes)
{
    return static_cast<std::size_t>(utf8::find_invalid(bytes.begin(), bytes.end()) - bytes.begin());
}

TEST(FirstInvalidUtf8, FindsWhatUtf8cppFinds)
{
    // ASCII, continuation bytes at their edges, and every kind of first byte
    // with the edges of what may follow it.
    constexpr std::array<unsigned char, 22> kBytes{'a',  '\r', 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2,
                                                   0xDF, 0xE0, 0xE1, 0xED, 0xEF, 0xF0, 0xF3, 0xF4, 0xF5, 0xFE, 0xFF};
    std::mt19937 random(11);
    for (int round = 0; round < 200000; ++round) {
        std::string bytes;
        for (unsigned count = random() % 9; count != 0; --count) {
            bytes += static_cast<char>(kBytes[random() % kBytes.size()]);
        }
        ASSERT_EQ(first_invalid_utf8(bytes), utf8cpp_first_invalid(bytes)) << ::testing::PrintToString(bytes);
    }
}

TEST(FirstInvalidUtf8, NamedCases)
{
    const struct {
        std::string bytes;
        std::size_t expected;
    } cases[] = {
        {"abc", 3},
        {"點字 ok", 9},
        {"ab\xC0\x80", 2},          // overlong
        {"\xE0\x9F\xBF", 0},        // overlong, three bytes
        {"x\xED\xA0\x80", 1},       // a surrogate
        {"\xF4\x90\x80\x80", 0},    // past U+10FFFF
        {"\xF0\x9F\x98\x80!", 5},   // an emoji
        {"字\xE5\xAD", 3},          // cut at the end
        {"\x80", 0},                // a continuation byte alone
    };
    for (const auto& c : cases) EXPECT_EQ(first_invalid_utf8(c.bytes), c.expected) << ::testing::PrintToString(c.bytes);
}

}  // namespace
}  // namespace velmora
