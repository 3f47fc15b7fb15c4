// The per-file rewrite: bytes in, bytes out, compared exactly.
#include <gtest/gtest.h>

#include "encode_for_test.h"
#include "fault_hook.h"
#include "mostly_ascii.h"
#include "temp_dir.h"
#include "velmora/engine.h"

#ifdef _WIN32
#include "windows_api.h"
#else
#include <cerrno>
#endif

namespace velmora {
namespace {

using testing::encode_as;
using testing::mostly_ascii_lines;
using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;
using namespace std::string_literals;

// Another program holds the file open.
#ifdef _WIN32
constexpr unsigned long kFileBusy = ERROR_SHARING_VIOLATION;
#else
constexpr unsigned long kFileBusy = EBUSY;
#endif

const std::string kPrefix = " -----------------------------------#";
const std::string kUtf8Mark = "\xEF\xBB\xBF";

// Enough ordinary Chinese prose for the detector to be sure of the encoding.
const std::string kChinese =
    "點字是視障者閱讀與書寫的文字，每一個點字方由六個點組成。這份文件是一本書的點字版本，"
    "轉譯員把每一頁整理好之後，才交給讀者使用。我們希望每一個檔案都保持原來的編碼與內容。";

struct RewriteCase {
    friend void PrintTo(const RewriteCase& c, std::ostream* out) { *out << c.name; }
    const char* name;
    std::string input;
    std::string expected;
    const char* legacy_encoding = nullptr;  // one the system might not convert (wine lacks some)
};

class RewriteCases : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(RewriteCases, WritesExpectedBytes)
{
    if (const char* encoding = GetParam().legacy_encoding; encoding && !testing::has_codec(encoding)) {
        GTEST_SKIP() << "this system has no converter for " << encoding << " (wine 8 lacks its code page)";
    }
    const TempDir dir;
    const auto file = dir / "book.brl";
    write_bytes(file, GetParam().input);
    const CleanupOutcome outcome = myDelBrlPgsl(file);
    EXPECT_EQ(read_bytes(file), GetParam().expected);
    // A file already clean is reported as such, and nothing was written to it;
    // a file written has changes to show.
    const bool clean = GetParam().input == GetParam().expected;
    EXPECT_EQ(outcome.kind, clean ? CleanupOutcome::Kind::unchanged : CleanupOutcome::Kind::written);
    EXPECT_EQ(outcome.changes.any(), !clean);
    EXPECT_EQ(outcome.original, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RewriteCases,
    ::testing::Values(
        RewriteCase{"EmptyFileStaysEmpty", "", ""},
        RewriteCase{"LfEndingsBecomeCrLf", "a\nb\n", "a\r\nb\r\n"},
        RewriteCase{"LoneCrEndingsBecomeCrLf", "a\rb\r", "a\r\nb\r\n"},
        RewriteCase{"MixedEndings", "a\r\nb\nc\rd\n\re", "a\r\nb\r\nc\r\nd\r\n\r\ne\r\n"},
        RewriteCase{"LastLineGainsCrLf", "a", "a\r\n"},
        RewriteCase{"BlankOnlyFileBecomesOneCrLf", " \r\n\t\r\n\r\n \f", "\r\n"},
        RewriteCase{"TwoCrLfStay", "a\r\n\r\n", "a\r\n\r\n"},
        RewriteCase{"ThreeCrLfCollapse", "a\r\n\r\n\r\n", "a\r\n\r\n"},
        RewriteCase{"TrailingSpaceAndPageLines", "x  \r\n\r\np4#12\r\n\r\ny\t\r\n",
                    "x\r\n" + kPrefix + "12\r\ny\r\n"},
        RewriteCase{"Utf8MarkKeptAndNotPartOfFirstLine", kUtf8Mark + "p4#1\r\n\r\n" + kChinese + " \r\n",
                    kUtf8Mark + kPrefix + "1\r\n" + kChinese + "\r\n"},
        RewriteCase{"Utf8WithoutMarkGainsNone", kChinese + " \n\n\n" + kChinese, kChinese + "\r\n\r\n" + kChinese + "\r\n"},
        RewriteCase{"Utf16BigEndianComesBackLittleEndian",
                    "\xFE\xFF"s + encode_as(kChinese + " \np4#1\n", "UTF-16BE"),
                    "\xFF\xFE"s + encode_as(kChinese + "\r\n" + kPrefix + "1\r\n", "UTF-16LE")},
        RewriteCase{"Utf16LittleEndianStays", "\xFF\xFE"s + encode_as("p4#1\r\n\r\n" + kChinese, "UTF-16LE"),
                    "\xFF\xFE"s + encode_as(kPrefix + "1\r\n" + kChinese + "\r\n", "UTF-16LE")},
        RewriteCase{"Utf32KeepsItsMark", "\xFF\xFE\0\0"s + encode_as(kChinese + "\t\n", "UTF-32LE"),
                    "\xFF\xFE\0\0"s + encode_as(kChinese + "\r\n", "UTF-32LE")},
        RewriteCase{"Big5RoundTrip", encode_as(kChinese + "  \n\n\n,p4#3\n\n" + kChinese, "BIG5"),
                    encode_as(kChinese + "\r\n" + kPrefix + "3\r\n" + kChinese + "\r\n", "BIG5"), "BIG5"},
        // Only a line in the middle holds bytes outside ASCII: the pass runs on
        // across the lines read as they stand and the line decoded.
        RewriteCase{"OnlyAMiddleLineIsChinese",
                    mostly_ascii_lines() + "abc  \r\n\r\n" + encode_as("第一章 ", "BIG5") + "\r\n\r\n\r\np4#2\r\n\r\nxyz",
                    mostly_ascii_lines() + "abc\r\n\r\n" + encode_as("第一章", "BIG5") + "\r\n" + kPrefix + "2\r\nxyz\r\n",
                    "BIG5"},
        RewriteCase{"OnlyAMiddleLineIsAChinesePageLine",
                    mostly_ascii_lines() + "abc\r\n\r\n" + encode_as("p#.三", "BIG5") + "\r\n\r\ndef\r\n",
                    mostly_ascii_lines() + "abc\r\n" + encode_as(kPrefix + "三", "BIG5") + "\r\ndef\r\n", "BIG5"},
        RewriteCase{"Iso2022JpShiftStateEndsEachLine",
                    encode_as("これは点字の本です。 \np4#1\n日本語の文章です。", "ISO-2022-JP"),
                    encode_as("これは点字の本です。\r\n" + kPrefix + "1\r\n日本語の文章です。\r\n", "ISO-2022-JP"),
                    "ISO-2022-JP"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MyFileCode, NamesWhatTheDetectorSays)
{
    const TempDir dir;
    const auto file = dir / "a.brl";
    write_bytes(file, "");
    EXPECT_EQ(myFileCode(file), std::nullopt);
    write_bytes(file, "abc\r\n");
    EXPECT_EQ(myFileCode(file), "ASCII");
    write_bytes(file, kChinese);
    EXPECT_EQ(myFileCode(file), "UTF-8");
    write_bytes(file, kUtf8Mark + kChinese);
    EXPECT_EQ(myFileCode(file), "UTF-8-SIG");
    write_bytes(file, encode_as(kChinese, "BIG5"));
    EXPECT_EQ(myFileCode(file), "BIG5");
}

// Another program holds the copy of the original once the file is written,
// so that it cannot be removed: the file is cleaned all the same, and the
// outcome names the copy that stayed.
TEST(MyDelBrlPgsl, CopyThatCannotBeRemovedIsReported)
{
    const TempDir dir;
    const auto file = dir / "book.brl";
    write_bytes(file, "a  \n");
    bool written = false;
    CleanupOutcome outcome;
    {
        const testing::ScopedFaultHook hook([&](FileCall call) {
            written = written || call == FileCall::set_length;
            return written && call == FileCall::remove ? Fault{Fault::Kind::error, kFileBusy} : Fault{};
        });
        outcome = myDelBrlPgsl(file);
    }
    EXPECT_EQ(read_bytes(file), "a\r\n");
    ASSERT_EQ(outcome.kind, CleanupOutcome::Kind::written_copy_left);
    ASSERT_TRUE(outcome.kept);
    EXPECT_EQ(outcome.kept->copy, dir / "book.original.brl");
    EXPECT_EQ(read_bytes(outcome.kept->copy), "a  \n");
    EXPECT_NE(outcome.kept->notice.find("book.original.brl"), std::string::npos) << outcome.kept->notice;
}

}  // namespace
}  // namespace velmora
