// The table of a double-byte code page's characters says what its codec
// says: a line it reads as exact, the codec reads as the same text and
// encodes back to the same bytes, and the other way round. Files large
// enough to be read from the table clean as the whole text decoded at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "encode_for_test.h"
#include "encodings/double_byte_table.h"
#include "encodings/text_codec.h"
#include "failure_messages.h"
#include "file_cleaning.h"
#include "velmora/engine.h"
#include "whole_text_cleaning.h"

namespace velmora {
namespace {

using testing::encode_as;

const std::filesystem::path kFile = "table.brl";

// What the codec makes of a line: its text when it reads the line and gives
// back exactly its bytes, else nothing.
std::optional<std::string> exact_through_codec(LineCodec& codec, std::string_view line)
{
    ByteBuffer text;
    if (codec.decode(line, text)) return std::nullopt;
    ByteBuffer back;
    if (codec.encode(text, back) || std::string_view(back) != line) return std::nullopt;
    return std::string(text.begin(), text.end());
}

std::optional<std::string> exact_through_table(const DoubleByteTable& table, std::string_view line)
{
    std::string text(DoubleByteTable::text_room(line.size()), '\0');
    const std::optional<std::size_t> size = table.decode_exact(line, text.data());
    if (!size) return std::nullopt;
    return text.substr(0, *size);
}

struct TableCase {
    friend void PrintTo(const TableCase& c, std::ostream* out) { *out << c.encoding; }
    const char* encoding;
};

class DoubleByteTables : public ::testing::TestWithParam<TableCase> {
protected:
    void SetUp() override
    {
        if (!has_codec(GetParam().encoding)) GTEST_SKIP() << "this system has no codec for " << GetParam().encoding;
        codec_.emplace(GetParam().encoding);
        table_ = DoubleByteTable::ask(GetParam().encoding, *codec_);
        ASSERT_TRUE(table_) << "no table for a plain double-byte code page";
    }

    std::optional<LineCodec> codec_;
    std::optional<DoubleByteTable> table_;
};

TEST_P(DoubleByteTables, EveryByteAndPairReadsAsTheCodecReadsIt)
{
    std::size_t exact = 0;
    for (unsigned lead = 0x80; lead < 0x100; ++lead) {
        for (unsigned trail = 0; trail < 0x101; ++trail) {
            if (trail == 0 || trail == '\r' || trail == '\n') continue;
            // 0x100 stands for the byte alone.
            std::string line(1, static_cast<char>(lead));
            if (trail < 0x100) line += static_cast<char>(trail);
            const std::optional<std::string> expected = exact_through_codec(*codec_, line);
            ASSERT_EQ(exact_through_table(*table_, line), expected) << std::hex << lead << ' ' << trail;
            exact += expected.has_value();
        }
    }
    EXPECT_GT(exact, 5000u) << "the code page reads few pairs: not the one meant";
}

// Lines of characters the codec reads exactly, now and then with a byte
// that may begin or break one: whatever follows a character, the table
// reads the line as the codec does.
TEST_P(DoubleByteTables, LinesReadAsTheCodecReadsThem)
{
    std::vector<std::string> characters;
    for (unsigned lead = 0x81; lead < 0xFF; ++lead) {
        for (unsigned trail = 0x40; trail < 0xFF; ++trail) {
            const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
            if (exact_through_codec(*codec_, pair)) characters.push_back(pair);
        }
    }
    std::mt19937 random(7);
    std::size_t exact_lines = 0;
    constexpr int kLines = 20000;
    for (int i = 0; i < kLines; ++i) {
        std::string line;
        for (unsigned count = 1 + random() % 12; count != 0; --count) {
            switch (random() % 8) {
            case 0:
                line += static_cast<char>(0x20 + random() % 0x5F);  // ASCII, trail bytes among them
                break;
            case 1:
                line += static_cast<char>(0x80 + random() % 0x80);  // a lone high byte
                break;
            default:
                line += characters[random() % characters.size()];
            }
        }
        const std::optional<std::string> expected = exact_through_codec(*codec_, line);
        ASSERT_EQ(exact_through_table(*table_, line), expected) << ::testing::PrintToString(line);
        exact_lines += expected.has_value();
    }
    EXPECT_GT(exact_lines, kLines / 10u);
    EXPECT_LT(exact_lines, kLines - kLines / 10u);
}

INSTANTIATE_TEST_SUITE_P(PlainCodePages, DoubleByteTables,
                         ::testing::Values(TableCase{"BIG5"}, TableCase{"CP936"}, TableCase{"SHIFT_JIS"},
                                           TableCase{"EUC-KR"}),
                         [](const auto& info) {
                             std::string name = info.param.encoding;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(DoubleByteTable, NoneForOtherEncodings)
{
    // Four-byte characters, letters joined with marks, single bytes only.
    for (const char* encoding : {"GB18030", "BIG5-HKSCS", "WINDOWS-1252", "UTF-8"}) {
        if (!has_codec(encoding)) continue;
        LineCodec codec(encoding);
        EXPECT_FALSE(DoubleByteTable::ask(encoding, codec)) << encoding;
    }
}

// ---- Files read from the table ------------------------------------------

struct LargeFileCase {
    friend void PrintTo(const LargeFileCase& c, std::ostream* out) { *out << c.name; }
    const char* name;
    std::string last_lines;  // Big5 bytes after more than a megabyte of Chinese text
};

class LargeBig5Files : public ::testing::TestWithParam<LargeFileCase> {};

// The cleaning, or the message of the refusal.
struct Outcome {
    CleanedBytes cleaned;
    std::string refusal;
};

template <class Clean>
Outcome outcome_of(Clean clean, std::string_view bytes)
{
    OrRefusal<CleanedBytes> cleaned = clean(bytes, CleanupSettings::of_this_program());
    if (const auto* refusal = std::get_if<Refusal>(&cleaned)) return {{}, failure_message(kFile, *refusal).what()};
    return {std::get<CleanedBytes>(std::move(cleaned)), {}};
}

TEST_P(LargeBig5Files, CleanAsTheWholeText)
{
    if (!testing::has_codec("BIG5")) GTEST_SKIP() << "this system has no Big5 code page";
    const std::string line = encode_as("點字是視障者閱讀與書寫的文字，每一個點字方由六個點組成。  ", "BIG5");
    std::string bytes;
    for (int i = 0; bytes.size() < 1500 * 1000; ++i) {
        bytes += line + (i % 40 == 0 ? "\r\n\r\np4#" + std::to_string(i) + "\r\n\r\n" : "\r\n");
    }
    bytes += GetParam().last_lines;

    const auto [by_lines, by_lines_refusal] = outcome_of(clean_file_bytes, bytes);
    const auto [whole, whole_refusal] = outcome_of(testing::clean_as_whole_text, bytes);
    EXPECT_EQ(by_lines_refusal, whole_refusal);
    EXPECT_TRUE(by_lines.bytes == whole.bytes);
    EXPECT_EQ(by_lines.agreeing, whole.agreeing);
    if (std::string(GetParam().name) == "Clean") {
        EXPECT_EQ(by_lines_refusal, "");
        EXPECT_LT(by_lines.bytes.size(), bytes.size()) << "the trailing spaces are cut";
    }
}

INSTANTIATE_TEST_SUITE_P(
    LastLines, LargeBig5Files,
    ::testing::Values(
        LargeFileCase{"Clean", encode_as("完 ", "BIG5")},
        // Code page 950 reads these, but gives the box-drawing ones back as others.
        LargeFileCase{"PairNotGivenBack", encode_as("第 ", "BIG5") + "\xF9\xF9\xF9\xFA\r\n"},
        LargeFileCase{"LeadByteAtLineEnd", encode_as("第", "BIG5") + "\xA4\r\nabc"},
        // Appended, not joined with +: GCC 12 at -O3 takes the insertion + makes
        // into the front of a string for an overlapping copy (-Wrestrict).
        LargeFileCase{"ByteThatBeginsNothing", std::string("\x80").append(encode_as("第", "BIG5"))},
        LargeFileCase{"SubstitutionInChineseLine", encode_as("第{,' 章", "BIG5")}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora
