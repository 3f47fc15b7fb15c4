// A file is either cleaned, with every character the rules did not touch
// written back as exactly the bytes it was read from, or refused and left
// byte-for-byte as it was. Fixtures of a few lines, one per way a guess can go wrong.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "encode_for_test.h"
#include "failure_message.h"
#include "mostly_ascii.h"
#include "temp_dir.h"
#include "velmora/engine.h"

namespace velmora {
namespace {

using testing::encode_as;
using testing::failure_of;
using testing::mostly_ascii_lines;
using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;
using ::testing::HasSubstr;
using namespace std::string_literals;

const std::string kUnchanged = "檔案未變更";
const std::string kNotText = "含有不是文字的內容";
const std::string kNotExact = "無法原樣寫回";
const std::string kUncertain = "沒有標明編碼";

const std::string kChinese =
    "點字是視障者閱讀與書寫的文字，每一個點字方由六個點組成。這份文件是一本書的點字版本，"
    "轉譯員把每一頁整理好之後，才交給讀者使用。";
const std::string kJapanese = "これは点字の本です。日本語の文章を書いています。今日はいい天気ですね。";
const std::string kFrench = "Le caf\xE9 est tr\xE8s bon. L'\xE9l\xE8ve a \xE9t\xE9 tr\xE8s sage \xE0 l'\xE9" "cole.\r\n";
// Vietnamese in code page 1258 with combining tone marks after letters that
// also exist precomposed (a + grave is also à, E0).
const std::string kVietnamese =
    "Vi\xEA\xF2t Nam la\xCC m\xF4\xF2t qu\xF4\xEC" "c gia n\xE3\xCCm \xF5\xD2 phi\xEC" "a \xF0\xF4ng ba\xECn \xF0"
    "a\xD2o \xD0\xF4ng D\xFD\xF5ng. Ti\xEA\xECng Vi\xEA\xF2t la\xCC ng\xF4n ng\xFD\xDE chi\xECnh th\xFD\xEC" "c.\r\n";

#ifdef _WIN32
// Windows' code page 1258 keeps a letter and its mark apart: nothing to refuse.
constexpr const char* kComposingRefusal = nullptr;
#else
const char* const kComposingRefusal = kNotExact.c_str();
#endif

// What must become of the file: `expected` bytes on disk in any case; a
// refusal whose message holds `refusal`, none when it is null, and either
// when `either` is set (for codecs that differ between systems while the
// bytes stay the same).
struct LosslessCase {
    friend void PrintTo(const LosslessCase& c, std::ostream* out) { *out << c.name; }
    const char* name;
    std::string input;
    std::string expected;
    const char* refusal = nullptr;
    bool either = false;
    const char* legacy_encoding = nullptr;  // one the system might not convert (wine lacks some)
};

class LosslessCases : public ::testing::TestWithParam<LosslessCase> {};

TEST_P(LosslessCases, CleanedExactlyOrRefusedUntouched)
{
    const LosslessCase& c = GetParam();
    if (c.legacy_encoding && !testing::has_codec(c.legacy_encoding)) {
        GTEST_SKIP() << "this system has no converter for " << c.legacy_encoding << " (wine 8 lacks its code page)";
    }
    const TempDir dir;
    const auto file = dir / "book.brl";
    write_bytes(file, c.input);
    const std::string message = failure_of(file);
    if (c.refusal != nullptr) {
        EXPECT_THAT(message, HasSubstr(c.refusal));
        EXPECT_THAT(message, HasSubstr(kUnchanged));
        EXPECT_THAT(message, HasSubstr("book.brl"));
    } else if (!c.either) {
        EXPECT_EQ(message, "");
    }
    EXPECT_EQ(read_bytes(file), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, LosslessCases,
    ::testing::Values(
        // Valid UTF-8 is UTF-8, though the detector names a single-byte code page.
        LosslessCase{"Utf8AfterManyAsciiLinesKeepsItsCharacters", mostly_ascii_lines() + "voil\xC3\xA0\n",
                     mostly_ascii_lines() + "voil\xC3\xA0\r\n"},
        LosslessCase{"Utf8CharacterEndingInA0AtLineEndIsKept", mostly_ascii_lines() + "\xE4\xB8\xA0 \n",
                     mostly_ascii_lines() + "\xE4\xB8\xA0\r\n"},
        // Byte-order marks decide first; a mark alone is an empty document.
        LosslessCase{"Utf16MarkAloneIsLeftAsItIs", "\xFF\xFE", "\xFF\xFE"},
        LosslessCase{"Utf16BigEndianMarkAloneIsLeftAsItIs", "\xFE\xFF", "\xFE\xFF"},
        LosslessCase{"Utf8MarkAloneIsLeftAsItIs", "\xEF\xBB\xBF", "\xEF\xBB\xBF"},
        LosslessCase{"Utf16WithMarkIsCleaned", "\xFF\xFE"s + encode_as(kChinese + " \n", "UTF-16LE"),
                     "\xFF\xFE"s + encode_as(kChinese + "\r\n", "UTF-16LE")},
        // Not text, not touched.
        LosslessCase{"Utf16WithoutMarkIsRefused", encode_as("p4#1  \nabc\n", "UTF-16LE"),
                     encode_as("p4#1  \nabc\n", "UTF-16LE"), kNotText.c_str()},
        LosslessCase{"PngIsRefused", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10 \n"s,
                     "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10 \n"s, kNotText.c_str()},
        LosslessCase{"ShortcutIsRefused", "L\0\0\0\x01\x14\x02\0 \r\n"s, "L\0\0\0\x01\x14\x02\0 \r\n"s,
                     kNotText.c_str()},
        LosslessCase{"NulInUtf8WithMarkIsRefused", "\xEF\xBB\xBF" "a\0b \n"s, "\xEF\xBB\xBF" "a\0b \n"s,
                     kNotText.c_str()},
        // Round trip or refuse: a duplicate code would come back as the other code.
        LosslessCase{"Big5DuplicateCodeIsRefused", encode_as(kChinese, "BIG5") + "\xA2\xCC \r\n",
                     encode_as(kChinese, "BIG5") + "\xA2\xCC \r\n", kNotExact.c_str(), false, "BIG5"},
        LosslessCase{"ShiftJisNecDuplicateIsRefused", encode_as(kJapanese, "SHIFT_JIS") + "\x87\x90 \r\n",
                     encode_as(kJapanese, "SHIFT_JIS") + "\x87\x90 \r\n", kUnchanged.c_str()},
        // A codec that composes a letter and its mark would write the pair back as one byte.
        LosslessCase{"Windows1258CombiningMarksStayAsTheyAre", kVietnamese + kVietnamese, kVietnamese + kVietnamese,
                     kComposingRefusal, kComposingRefusal == nullptr},
        // A wrong single-byte guess does not cut a character.
        LosslessCase{"A0AfterNonAsciiByteUnderSingleByteGuessIsRefused",
                     mostly_ascii_lines() + "voil\xC3\xA0\r\n\xFF\r\n", mostly_ascii_lines() + "voil\xC3\xA0\r\n\xFF\r\n",
                     kUncertain.c_str()},
        // 7-bit text is ASCII unless its escapes make ISO-2022 text that
        // cleans differently: here a short page-number line in ISO-2022-JP
        // (亜 is ESC $ B 0 ! ESC ( B), twelve characters long as ASCII.
        LosslessCase{"Iso2022JpThatCleansUnlikeAsciiIsRefused", "abc\r\n\r\np4#1\x1B$B0!\x1B(B\r\n\r\nabc\r\n",
                     "abc\r\n\r\np4#1\x1B$B0!\x1B(B\r\n\r\nabc\r\n", kUncertain.c_str(), false, "ISO-2022-JP"},
        // What must still be cleaned.
        LosslessCase{"Latin1NoBreakSpaceAfterAsciiLetterIsTrimmed", kFrench + kFrench + "abc\xA0\r\n",
                     kFrench + kFrench + "abc\r\n"},
        LosslessCase{"Latin1SubstitutionAfterAsciiIsApplied", kFrench + kFrench + "caf\xE9 p#.1\n",
                     kFrench + kFrench + "caf\xE9 p4#1\r\n"},
        LosslessCase{"Big5IsCleaned", encode_as(kChinese + " \n\n\np4#1\n", "BIG5"),
                     encode_as(kChinese + "\r\n -----------------------------------#1\r\n", "BIG5"), nullptr,
                     false, "BIG5"},
        // What Windows' code pages add to Big5 and Shift_JIS: the euro sign, circled digits.
        LosslessCase{"Big5WithWindowsAdditionsIsCleaned", encode_as(kChinese, "BIG5") + "\xA3\xE1 \n",
                     encode_as(kChinese, "BIG5") + "\xA3\xE1\r\n", nullptr, false, "BIG5"},
        LosslessCase{"ShiftJisWithWindowsAdditionsIsCleaned", encode_as(kJapanese, "SHIFT_JIS") + "\x87\x40 \n",
                     encode_as(kJapanese, "SHIFT_JIS") + "\x87\x40\r\n", nullptr, false, "SHIFT_JIS"},
        LosslessCase{"ShiftJisIsCleaned", encode_as(kJapanese + "\t\n" + kJapanese, "SHIFT_JIS"),
                     encode_as(kJapanese + "\r\n" + kJapanese + "\r\n", "SHIFT_JIS"), nullptr, false,
                     "SHIFT_JIS"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LosslessRewrite, RefusalNamesTheEncodingAndWhereTheBytesPart)
{
    if (!testing::has_codec("BIG5")) GTEST_SKIP() << "this system has no converter for BIG5";
    const std::string big5 = encode_as(kChinese, "BIG5");
    const TempDir dir;
    const auto file = dir / "book.brl";
    write_bytes(file, big5 + "\xA2\xCC\r\n");
    try {
        myDelBrlPgsl(file);
        ADD_FAILURE() << "a duplicate code was written back";
    } catch (const CleanupError& error) {
        EXPECT_THAT(error.what(), HasSubstr("Big5（繁體中文）"));
        EXPECT_THAT(error.what(), HasSubstr("位元組位置 " + std::to_string(big5.size()) + " "));
    }
}

TEST(LosslessRewrite, LongPathsWork)
{
    const TempDir dir;
    std::filesystem::path deep = dir.path();
    for (int level = 0; level < 6; ++level) deep /= std::string(50, static_cast<char>('a' + level));
    const std::filesystem::path file = deep / "book.brl";
    ASSERT_GT(file.native().size(), 300U);
    // The test's own file handling needs the long form; the engine must not.
    std::filesystem::create_directories(testing::long_form(deep));
    write_bytes(testing::long_form(file), "a  \n");

    EXPECT_TRUE(is_existing_regular_file(file));
    EXPECT_FALSE(is_existing_regular_file(deep));
    myDelBrlPgsl(file);
    EXPECT_EQ(read_bytes(testing::long_form(file)), "a\r\n");
    // One by one: a whole-tree removal of a long \\?\ path fails with MinGW's library.
    std::error_code ignored;
    for (std::filesystem::path level = file; level != dir.path(); level = level.parent_path()) {
        std::filesystem::remove(testing::long_form(level), ignored);
    }
}

}  // namespace
}  // namespace velmora
