// Files whose bytes cannot tell their encoding and whose detector's guess is
// weak: mostly-ASCII braille with a little Chinese or Japanese. Every
// plausible reading must agree on the cleaned bytes; where they do not, the
// system's own code page decides if it is one of them, else the file is refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifdef _WIN32
#include "windows_api.h"
#else
#include <cstdlib>
#endif

#include <algorithm>
#include <optional>
#include <vector>

#include "encode_for_test.h"
#include "encodings/deciding_code_page.h"
#include "encodings/encoding_detection.h"
#include "encodings/encoding_names.h"
#include "encodings/text_codec.h"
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

std::string big5(const std::string& utf8) { return encode_as(utf8, "BIG5"); }
std::string gbk(const std::string& utf8) { return encode_as(utf8, "GBK"); }

const std::string kSeparator = " -----------------------------------#";
const std::string kRussian = "Привет, как дела? Это книга для чтения, и она очень интересная.\r\n";
const std::string kFrench = "Le caf\xE9 est tr\xE8s bon. L'\xE9l\xE8ve a \xE9t\xE9 tr\xE8s sage \xE0 l'\xE9" "cole.\r\n";

// The system's encoding, as a locale on Linux; on Windows the ANSI code
// page, which a process cannot change.
struct SystemEncoding {
    const char* locale;
    unsigned code_page;
};
constexpr SystemEncoding kUtf8System{"C.UTF-8", 65001};
constexpr SystemEncoding kBig5System{"zh_TW.BIG5", 950};
constexpr SystemEncoding kGbkSystem{"zh_CN.GBK", 936};

#ifndef _WIN32
// Sets an environment variable, or unsets it for a null value, until the scope ends.
class VariableScope {
public:
    VariableScope(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~VariableScope()
    {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    VariableScope(const VariableScope&) = delete;
    VariableScope& operator=(const VariableScope&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Sets LC_ALL for the engine's look at the locale; the locale need not be installed.
class SystemEncodingScope {
public:
    explicit SystemEncodingScope(const SystemEncoding& system) : lc_all_("LC_ALL", system.locale) {}

private:
    VariableScope lc_all_;
};
#endif

// `input` is cleaned to `cleaned` (its true encoding's result) on a system
// whose code page is the file's own (`own`); on a UTF-8 system it is
// cleaned the same when `agreed`, else refused untouched.
struct ReadingCase {
    friend void PrintTo(const ReadingCase& c, std::ostream* out) { *out << c.name; }
    const char* name;
    std::string input;
    std::string cleaned;
    bool agreed;
    SystemEncoding own = kBig5System;
    std::optional<std::string> detector_says = std::nullopt;  // what makes the guess weak here
};

class ReadingCases : public ::testing::TestWithParam<ReadingCase> {
protected:
    static void expect_outcome(const ReadingCase& c, bool cleaned)
    {
        const TempDir dir;
        const auto file = dir / "book.brl";
        write_bytes(file, c.input);
        if (c.detector_says) {
            EXPECT_EQ(myFileCode(file).value_or("(none)"), *c.detector_says) << "the premise no longer holds";
        }
        const std::string message = failure_of(file);
        if (cleaned) {
            EXPECT_EQ(message, "");
            EXPECT_EQ(read_bytes(file), c.cleaned);
        } else {
            EXPECT_THAT(message, HasSubstr("book.brl」沒有標明編碼"));
            EXPECT_THAT(message, HasSubstr("檔案未變更"));
            EXPECT_THAT(message, HasSubstr("另存為「UTF-8」"));
            EXPECT_EQ(read_bytes(file), c.input);
        }
    }
};

#ifdef _WIN32
TEST_P(ReadingCases, CleanedWhereReadingsAgreeOrTheSystemDecides)
{
    const ReadingCase& c = GetParam();
    const UINT system = GetACP();
    if (system == c.own.code_page || c.agreed) return expect_outcome(c, true);
    if (system == 950 || system == 936 || system == 932 || system == 949) {
        GTEST_SKIP() << "the ANSI code page " << system << " is another of the readings";
    }
    expect_outcome(c, c.agreed);
}
#else
TEST_P(ReadingCases, CleanedWhereReadingsAgreeOrRefusedOnAUtf8System)
{
    const SystemEncodingScope system(kUtf8System);
    expect_outcome(GetParam(), GetParam().agreed);
}

TEST_P(ReadingCases, CleanedInTheFileOwnCodePageWhenTheSystemUsesIt)
{
    const SystemEncodingScope system(GetParam().own);
    expect_outcome(GetParam(), true);
}
#endif

INSTANTIATE_TEST_SUITE_P(
    Files, ReadingCases,
    ::testing::Values(
        // Under WINDOWS-1252 the page-number line counts 8 characters, not 6.
        ReadingCase{"Big5PageNumberLineWithChinese", mostly_ascii_lines() + big5("\r\n\r\np#.3文第\r\n\r\nabc\r\n"),
                    mostly_ascii_lines() + big5(kSeparator + "3文第\r\nabc\r\n"), false, kBig5System, "WINDOWS-1252"},
        // Big5 A1 40 and GBK A1 A1 are ideographic spaces; a single-byte page reads two letters.
        ReadingCase{"Big5IdeographicSpaceAtLineEnd", mostly_ascii_lines() + big5("第一章　\r\n"),
                    mostly_ascii_lines() + big5("第一章\r\n"), false, kBig5System, "WINDOWS-1252"},
        ReadingCase{"GbkIdeographicSpaceAtLineEnd", mostly_ascii_lines() + gbk("第一章　\r\n"),
                    mostly_ascii_lines() + gbk("第一章\r\n"), false, kGbkSystem},
        // Every double-byte page reads the p as a character of its own.
        ReadingCase{"SubstitutionAfterACompleteCharacter", mostly_ascii_lines() + big5("第p#.9\r\n"),
                    mostly_ascii_lines() + big5("第p4#9\r\n"), true, kBig5System, "WINDOWS-1252"},
        // Shift_JIS with no guess at all: the double-byte pages that read it agree.
        ReadingCase{"ShiftJisWithoutAGuess", "abc  \r\n\x8D\x91\x8C\xEA  \r\n", "abc\r\n\x8D\x91\x8C\xEA\r\n",
                    true, kUtf8System, "(none)"},
        // The first pair is valid UTF-8, so the detector says UTF-8.
        ReadingCase{"GbkNamedUtf8", "\xC3\xA4\xCE\xC4\r\n" + mostly_ascii_lines() + "abc  \r\n",
                    "\xC3\xA4\xCE\xC4\r\n" + mostly_ascii_lines() + "abc\r\n", true, kGbkSystem, "UTF-8"},
        // Braille that merely looks like HZ's escapes is ASCII.
        ReadingCase{"BrailleWithHzLikeTildesIsAscii", mostly_ascii_lines() + "~{,' abc~}  \r\n",
                    mostly_ascii_lines() + "~{,'abc~}\r\n", true, kUtf8System, "HZ-GB-2312"},
        // A6 70 is 如 in Big5, but A6 is a character of its own in code page 932,
        // leaving "p#." to be replaced: the readings truly disagree.
        ReadingCase{"PatternOnlyOneDoubleBytePageSees", mostly_ascii_lines() + big5("x 如#.ab \r\n"),
                    mostly_ascii_lines() + big5("x 如#.ab\r\n"), false},
        // A4 6A A4 70 is 大小 in Big5, not "¤j¤p".
        ReadingCase{"PatternAfterBig5Characters", mostly_ascii_lines() + "\xA4j\xA4p#.1 \r\n",
                    mostly_ascii_lines() + "\xA4j\xA4p#.1\r\n", false},
        // glibc's 1258 merges d with F2 and q with CC, so it cannot give these
        // Big5 bytes back: it is no reading, and the double-byte pages agree.
        ReadingCase{"Big5That1258CannotGiveBack", "text text text text \xA4\xB9" "d\xF2\xD4 \r\nq\xCC\xD3i\xEC\xAD\r\n",
                    "text text text text \xA4\xB9" "d\xF2\xD4\r\nq\xCC\xD3i\xEC\xAD\r\n", true, kBig5System,
                    "WINDOWS-1258"},
        // What must not be refused: text no double-byte page reads.
        ReadingCase{"Latin1NoBreakSpaceAfterALetter", kFrench + kFrench + "caf\xE9 abc\xA0\r\n",
                    kFrench + kFrench + "caf\xE9 abc\r\n", true, kUtf8System, "ISO-8859-1"},
        ReadingCase{"CyrillicNoBreakSpaceAfterALetter",
                    encode_as(kRussian + kRussian + kRussian + "книга abc\u00A0\r\n", "WINDOWS-1251"),
                    encode_as(kRussian + kRussian + kRussian + "книга abc\r\n", "WINDOWS-1251"), true,
                    kUtf8System, "WINDOWS-1251"},
        ReadingCase{"OrdinaryBig5", big5("點字是視障者閱讀的文字。 \r\n\r\n\r\np4#1\r\n"),
                    big5("點字是視障者閱讀的文字。\r\n" + kSeparator + "1\r\n"), true, kBig5System, "BIG5"},
        ReadingCase{"OrdinaryGbk", gbk("盲文是视障者阅读与书写的文字，每一个盲文方由六个点组成。 \r\n\r\n\r\np4#1\r\n"),
                    gbk("盲文是视障者阅读与书写的文字，每一个盲文方由六个点组成。\r\n" + kSeparator + "1\r\n"), true,
                    kGbkSystem, "GB18030"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadingDisagreement, NamesTheReadingsAndTheFirstLineWhereTheyPart)
{
    const TempDir dir;
    const auto file = dir / "book.brl";
    write_bytes(file, "abc\r\n" + mostly_ascii_lines() + big5("x 如#.ab \r\n"));
#ifdef _WIN32
    if (GetACP() == 950 || GetACP() == 932) GTEST_SKIP() << "the ANSI code page decides between the readings";
#else
    const SystemEncodingScope system(kUtf8System);
#endif
    const std::string message = failure_of(file);
    EXPECT_THAT(message, HasSubstr("沒有標明編碼，用幾種中文編碼讀出來的結果不同，無法確定哪一種才對。"
                                   "請用點字編輯軟體或記事本以正確的編碼開啟，另存為「UTF-8」編碼後，再按「送出開始處理」。"));
    EXPECT_THAT(message, HasSubstr("它可以讀成 Big5（繁體中文）、GBK（簡體中文）、Shift_JIS（日文）、EUC-KR（韓文）"));
    EXPECT_THAT(message, HasSubstr("用 Big5（繁體中文） 和 Shift_JIS（日文） 整理的結果"));
    EXPECT_THAT(message, HasSubstr("從第 82 行起不同"));
}

// Where the system's code page is no double-byte one (a UTF-8 Linux desktop,
// Windows set to UTF-8), the user's language decides as its code page would.
// The file is the README's example: 如 is A6 70 in Big5, while code page 932
// reads A6 as a character of its own and "p#." as text to replace.
struct LanguageCase {
    friend void PrintTo(const LanguageCase& c, std::ostream* out) { *out << c.name; }
    const char* name;
    const char* locale;          // LC_ALL on Linux
    const char* windows_locale;  // the user's locale on Windows
    std::optional<std::string> cleaned;  // none: refused as uncertain
};

#ifdef _WIN32
// Supplies the user's locale to the engine until the scope ends.
class UserLocaleScope {
public:
    explicit UserLocaleScope(const LanguageCase& c)
    {
        supplied_ = c.windows_locale;
        set_user_locale_source([] { return std::string(supplied_); });
    }
    ~UserLocaleScope() { set_user_locale_source(nullptr); }
    UserLocaleScope(const UserLocaleScope&) = delete;
    UserLocaleScope& operator=(const UserLocaleScope&) = delete;

private:
    static inline const char* supplied_ = "";
};
#else
class UserLocaleScope {
public:
    explicit UserLocaleScope(const LanguageCase& c) : lc_all_("LC_ALL", c.locale) {}

private:
    VariableScope lc_all_;
};
#endif

class LanguageCases : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageCases, TheUserLanguageDecidesBetweenReadingsThatDisagree)
{
    const LanguageCase& c = GetParam();
#ifdef _WIN32
    if (double_byte_code_page("CP" + std::to_string(GetACP())) != 0) {
        GTEST_SKIP() << "the ANSI code page " << GetACP() << " decides before the user's language";
    }
#endif
    const std::string input = mostly_ascii_lines() + big5("x 如#.ab \r\n");
    const TempDir dir;
    const auto file = dir / "book.brl";
    write_bytes(file, input);
    const UserLocaleScope user(c);
    const std::string message = failure_of(file);
    if (c.cleaned) {
        EXPECT_EQ(message, "");
        EXPECT_EQ(read_bytes(file), mostly_ascii_lines() + *c.cleaned);
    } else {
        EXPECT_THAT(message, HasSubstr("用幾種中文編碼讀出來的結果不同"));
        EXPECT_EQ(read_bytes(file), input);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Users, LanguageCases,
    ::testing::Values(LanguageCase{"Taiwan", "zh_TW.UTF-8", "zh-TW", big5("x 如#.ab\r\n")},
                      LanguageCase{"HongKong", "zh_HK.UTF-8", "zh-HK", big5("x 如#.ab\r\n")},
                      LanguageCase{"Japan", "ja_JP.UTF-8", "ja-JP", "x \xA6p4#ab\r\n"},
                      // Code pages 936 and 949 read A6 70 as one (private-use) character, as Big5 does.
                      LanguageCase{"China", "zh_CN.UTF-8", "zh-CN", big5("x 如#.ab\r\n")},
                      LanguageCase{"Korea", "ko_KR.UTF-8", "ko-KR", big5("x 如#.ab\r\n")},
                      LanguageCase{"NoSuchLanguage", "C.UTF-8", "en-US", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct LocaleNameCase {
    const char* name;
    unsigned code_page;
};

class LocaleNameCases : public ::testing::TestWithParam<LocaleNameCase> {};

TEST_P(LocaleNameCases, NameTheirLanguageCodePage)
{
    EXPECT_EQ(language_code_page(GetParam().name), GetParam().code_page) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    LinuxAndWindowsNames, LocaleNameCases,
    ::testing::Values(LocaleNameCase{"zh_TW.UTF-8", 950}, LocaleNameCase{"zh_HK.UTF-8", 950},
                      LocaleNameCase{"zh_MO", 950}, LocaleNameCase{"zh_CN.UTF-8", 936},
                      LocaleNameCase{"zh_SG.UTF-8", 936}, LocaleNameCase{"ja_JP.UTF-8", 932},
                      LocaleNameCase{"ko_KR.UTF-8", 949}, LocaleNameCase{"zh-TW", 950},
                      LocaleNameCase{"zh-Hant-HK", 950}, LocaleNameCase{"zh-Hans", 936},
                      LocaleNameCase{"zh-TW_radstr", 950}, LocaleNameCase{"ja-JP_radstr", 932},
                      LocaleNameCase{"zh_TW.UTF-8@pinyin", 950},
                      // Chinese of no region could be either script.
                      LocaleNameCase{"zh", 0}, LocaleNameCase{"zh_MY.UTF-8", 0}, LocaleNameCase{"C.UTF-8", 0},
                      LocaleNameCase{"POSIX", 0}, LocaleNameCase{"en_US.UTF-8", 0}, LocaleNameCase{"en-TW", 0},
                      LocaleNameCase{"", 0}));

#ifndef _WIN32
// The locale as the C library resolves it for LC_CTYPE; LANGUAGE orders
// only the languages of messages.
struct EnvironmentCase {
    friend void PrintTo(const EnvironmentCase& c, std::ostream* out) { *out << c.name; }
    const char* name;
    const char* lc_all;
    const char* lc_ctype;
    const char* lang;
    const char* language;
    unsigned deciding;
};

class EnvironmentCases : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(EnvironmentCases, DecideAsTheCLibraryResolvesTheLocale)
{
    const EnvironmentCase& c = GetParam();
    const VariableScope lc_all("LC_ALL", c.lc_all);
    const VariableScope lc_ctype("LC_CTYPE", c.lc_ctype);
    const VariableScope lang("LANG", c.lang);
    const VariableScope language("LANGUAGE", c.language);
    EXPECT_EQ(deciding_code_page(), c.deciding);
}

INSTANTIATE_TEST_SUITE_P(
    Variables, EnvironmentCases,
    ::testing::Values(EnvironmentCase{"LangAlone", nullptr, nullptr, "zh_TW.UTF-8", nullptr, 950},
                      EnvironmentCase{"LcCtypeBeforeLang", nullptr, "C.UTF-8", "zh_TW.UTF-8", nullptr, 0},
                      EnvironmentCase{"LcAllBeforeAll", "ja_JP.UTF-8", "C.UTF-8", "C.UTF-8", nullptr, 932},
                      EnvironmentCase{"EmptyIsUnset", "", "", "ko_KR.UTF-8", nullptr, 949},
                      EnvironmentCase{"LanguageDoesNotCount", nullptr, nullptr, "C.UTF-8", "zh_TW:zh", 0},
                      EnvironmentCase{"NothingSet", nullptr, nullptr, nullptr, "zh_TW", 0},
                      // A Big5 locale's own code page, whatever else is named.
                      EnvironmentCase{"SystemCodePageFirst", "zh_TW.BIG5", nullptr, "ja_JP.UTF-8", nullptr, 950}),
    [](const auto& info) { return std::string(info.param.name); });
#endif

// Read as ISO-2022-KR, the header is an empty first line and "SO !! SI" an
// ideographic space; the escape header is written once, at the start, so the
// written results part where the last line goes, not after the header.
TEST(ReadingDisagreement, NamesTheLineOfTheWrittenResultsWhereAnEscapeEncodingParts)
{
    if (!has_codec("ISO-2022-KR")) GTEST_SKIP() << "this system has no converter for ISO-2022-KR";
    const TempDir dir;
    const auto file = dir / "book.brl";
    write_bytes(file, "\x1B$)C\nabc \n\x0E" "0!\x0F x\n\x0E!!\x0F\n");
    const std::string message = failure_of(file);
    EXPECT_THAT(message, HasSubstr("ISO-2022-KR"));
    EXPECT_THAT(message, HasSubstr("從第 4 行起不同"));
}

TEST(ReadingDisagreement, WithoutAGuessTheSystemEncodingIsNotCalledDetected)
{
    // Bytes no double-byte page reads, and too few for the detector.
    const TempDir dir;
    const auto file = dir / "book.brl";
    write_bytes(file, "\x81\r\n");
    ASSERT_EQ(myFileCode(file), std::nullopt);
#ifdef _WIN32
    if (GetACP() != 950 && GetACP() != 936) GTEST_SKIP() << "the ANSI code page " << GetACP() << " reads any byte";
#else
    const SystemEncodingScope system(kUtf8System);
#endif
    EXPECT_THAT(failure_of(file), HasSubstr("偵測不出檔案的編碼"));
}

// The detector is fed only the lines that hold bytes outside ASCII. On
// mostly-ASCII files with a line of text now and then it must name the
// file's encoding wherever it did when fed the whole file.
struct DetectionCase {
    friend void PrintTo(const DetectionCase& c, std::ostream* out) { *out << c.name; }
    const char* name;
    std::string line;  // in the file's encoding
    std::vector<std::string> right;  // names that read it as it was written
};

class DetectionCases : public ::testing::TestWithParam<DetectionCase> {};

TEST_P(DetectionCases, NonAsciiLinesAloneAreNamedNoWorse)
{
    const DetectionCase& c = GetParam();
    if (c.line.empty()) GTEST_SKIP() << "this system cannot make the fixture";
    std::string bytes;
    for (int block = 0; block < 4; ++block) bytes += mostly_ascii_lines() + c.line + "\r\n";
    const EncodingName whole = detect_encoding(bytes);
    const EncodingName lines = detect_encoding_of_non_ascii_lines(bytes);
    const auto right = [&](const EncodingName& name) {
        return name && std::find(c.right.begin(), c.right.end(), *name) != c.right.end();
    };
    RecordProperty("whole_file", whole.value_or("(none)"));
    RecordProperty("non_ascii_lines", lines.value_or("(none)"));
    EXPECT_TRUE(right(lines) || !right(whole)) << "whole file: " << whole.value_or("(none)")
                                               << ", its non-ASCII lines: " << lines.value_or("(none)");
}

INSTANTIATE_TEST_SUITE_P(
    MostlyAscii, DetectionCases,
    ::testing::Values(
        DetectionCase{"Big5", big5("點字是視障者閱讀與書寫的文字，每一個點字方由六個點組成。"), {"BIG5"}},
        DetectionCase{"Gbk", gbk("盲文是视障者阅读与书写的文字，每一个盲文方由六个点组成。"), {"GB18030"}},
        DetectionCase{"ShiftJis", encode_as("これは点字の本です。日本語の文章を書いています。", "SHIFT_JIS"),
                      {"SHIFT_JIS"}},
        DetectionCase{"EucKr", encode_as("점자는 시각 장애인이 읽고 쓰는 문자입니다. 이 책은 점자로 되어 있습니다.", "EUC-KR"),
                      {"EUC-KR", "UHC"}},
        DetectionCase{"Latin1", "Le caf\xE9 est tr\xE8s bon. L'\xE9l\xE8ve a \xE9t\xE9 tr\xE8s sage \xE0 l'\xE9" "cole.",
                      {"ISO-8859-1", "WINDOWS-1252", "ISO-8859-15"}},
        DetectionCase{"Cyrillic", encode_as("Привет, как дела? Это книга для чтения, и она очень интересная.", "WINDOWS-1251"),
                      {"WINDOWS-1251"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora
