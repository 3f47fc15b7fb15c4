// How messages name things (a file whose name is not UTF-8, an encoding, the
// system's own places) and the words they use: plain ones first, the
// technical detail last, and a next step that fits where they are shown.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "failure_messages.h"
#include "files/file_names.h"
#include "platform_words.h"

namespace velmora {
namespace {

// 點字 is C2 49 A6 72 in Big5: a lead byte, then trail bytes that are ASCII letters.
const std::string kBig5Name = "\xC2\x49\xA6\x72.brl";

// One path and how it should be shown. PrintTo gives the test framework the case's name to print,
// in place of a dump of the raw path bytes.
struct ShownNameCase {
    friend void PrintTo(const ShownNameCase& c, std::ostream* out) { *out << c.name; }
    const char* name;
    std::string path;
    // Encoding to try on a name that is not UTF-8; with nullopt there is none to try, and the
    // bytes that do not fit are escaped.
    std::optional<std::string> legacy;
    std::string shown;
};

class ShownNameCases : public ::testing::TestWithParam<ShownNameCase> {};

// Names are bytes only where the system keeps them so; Windows keeps UTF-16.
#ifndef _WIN32
TEST_P(ShownNameCases, ReadAsAFileManagerReadsThem)
{
    const ShownNameCase& c = GetParam();
    EXPECT_EQ(display_name(std::filesystem::path(c.path), c.legacy), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ShownNameCases,
    ::testing::Values(
        ShownNameCase{"Utf8StaysWhateverTheLegacy", "資料/點字.brl", "CP950", "資料/點字.brl"},
        ShownNameCase{"Big5OnATaiwaneseDesktop", "資料/" + kBig5Name, "CP950", "資料/點字.brl"},
        ShownNameCase{"Big5WithoutALegacyEncoding", "資料/" + kBig5Name, std::nullopt, "資料/\\xC2I\\xA6r.brl"},
        ShownNameCase{"LatinOneOnAWesternDesktop", "caf\xE9.brl", "CP1252", "café.brl"},
        ShownNameCase{"LatinOneThatBig5CannotRead", "caf\xE9.brl", "CP950", "caf\\xE9.brl"},
        ShownNameCase{"EachNameOnItsOwn", "caf\xE9/" + kBig5Name, "CP950", "caf\\xE9/點字.brl"},
        ShownNameCase{"Utf8KeptBesideAByteThatIsNot", "點\xA6.brl", std::nullopt, "點\\xA6.brl"}),
    [](const auto& info) { return std::string(info.param.name); });
#endif

struct LegacyCase {
    const char* locale;
    const char* codeset;
    std::optional<std::string> legacy;
};

TEST(LegacyNameEncoding, FollowsTheLocaleAndItsLanguage)
{
    // The codeset counts along with the locale: zh_TW with BIG5 gives BIG5 itself, while zh_TW
    // with UTF-8 falls to the language and gives CP950. The C locale names no language, so nothing
    // is suggested.
    const LegacyCase cases[] = {
        {"zh_TW.UTF-8", "UTF-8", "CP950"},      {"zh_HK.UTF-8", "UTF-8", "CP950"},
        {"zh_TW.Big5", "BIG5", "BIG5"},         {"zh_CN.UTF-8", "UTF-8", "GB18030"},
        {"ja_JP.UTF-8", "UTF-8", "CP932"},      {"ko_KR.UTF-8", "UTF-8", "CP949"},
        {"fr_FR.UTF-8@euro", "UTF-8", "CP1252"}, {"C.UTF-8", "UTF-8", std::nullopt},
        {"C", "ANSI_X3.4-1968", std::nullopt},  {"", "UTF-8", std::nullopt},
    };
    for (const LegacyCase& c : cases) {
        EXPECT_EQ(legacy_name_encoding(c.locale, c.codeset), c.legacy) << c.locale << " " << c.codeset;
    }
}

TEST(KnownEncodingName, NamesPeopleKnowWithTheirLanguage)
{
    // Aliases share one label: BIG5 and CP950 both show as Big5, and iso-8859-1 matches in lower
    // case. WINDOWS-1251 keeps its own name and gains a language; UTF-8 comes back as it went in.
    const std::pair<const char*, const char*> cases[] = {
        {"BIG5", "Big5（繁體中文）"},        {"CP950", "Big5（繁體中文）"},      {"GB18030", "GBK（簡體中文）"},
        {"CP932", "Shift_JIS（日文）"},       {"UHC", "EUC-KR（韓文）"},          {"WINDOWS-1252", "Latin-1（西歐）"},
        {"iso-8859-1", "Latin-1（西歐）"},    {"WINDOWS-1251", "WINDOWS-1251（俄文）"},
        {"UTF-8", "UTF-8"},
    };
    for (const auto& [encoding, shown] : cases) {
        EXPECT_EQ(known_encoding_name(encoding), shown) << encoding;
    }
}

TEST(KnownEncodingName, TheSystemsStandInIsNotCalledDetected)
{
    // A label that already ends in a bracket takes the note inside it, after a semicolon; UTF-8
    // has no bracket, so the note gets one of its own.
    EXPECT_EQ(system_encoding_shown("CP950"), "Big5（繁體中文；這台電腦預設的編碼，偵測不出檔案的編碼）");
    EXPECT_EQ(system_encoding_shown("UTF-8"), "UTF-8（這台電腦預設的編碼，偵測不出檔案的編碼）");
}

const std::string kTryAgain = "再按「送出開始處理」。";
// Ends with the whole of kTryAgain, so a search for kTryAgain also succeeds in batch text. The
// longer string is what tells the two wordings apart.
const std::string kTryAgainInBatch = "按「只留下未完成的檔案」，再按「送出開始處理」。";

// Replaces the occurrences from left to right. `from` must not be empty: an empty string is found
// at every position, and the loop would not end.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes past the inserted text, so a `to` that contains `from` is not replaced
    // again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

struct Worded {
    const char* name;
    CleanupError error;
};

const std::filesystem::path kFile = "資料/book.brl";

std::vector<Worded> content_refusals()
{
    using Why = Refusal::Why;
    Refusal disagree = Refusal::at(Why::readings_disagree, "CP950", 0);
    disagree.readings = {"CP950", "CP932"};
    disagree.second = "CP932";
    disagree.line = 82;
    return {
        {"NotText", failure_message(kFile, Refusal::at(Why::not_text, "", 32))},
        {"Utf16WithoutMark", failure_message(kFile, Refusal::no_converter("UTF-16", Refusal::Missing::byte_order))},
        {"NoConverter", failure_message(kFile, Refusal::no_converter("HZ-GB-2312", Refusal::Missing::converter))},
        {"Undecodable", failure_message(kFile, Refusal::at(Why::undecodable, "BIG5", 7))},
        {"NotExact", failure_message(kFile, Refusal::at(Why::not_exact, "BIG5", 7))},
        {"CutCharacter", failure_message(kFile, Refusal::at(Why::cut_character, "WINDOWS-1252", 7))},
        {"SubstitutionInside", failure_message(kFile, Refusal::at(Why::substitution_inside, "WINDOWS-1252", 7))},
        {"Unencodable", failure_message(kFile, Refusal::unencodable_character("BIG5", U'\u00E9'))},
        {"ReadingsDisagree", failure_message(kFile, disagree)},
    };
}

// What the user reads first says what they see and can do in their own
// programs; bytes, positions and encodings' inner names come last, in brackets.
TEST(MessageWords, ContentRefusalsPutTheTechnicalDetailLast)
{
    // UTF-8 is left out of the list because the plain part has to name it, as the encoding to save
    // in.
    const char* const technical[] = {"位元組", "NUL", "U+", "UTF-16", "ASCII", "BOM", "Big5"};
    for (const Worded& worded : content_refusals()) {
        SCOPED_TRACE(worded.name);
        const std::string reason = worded.error.reason();
        // This sentence divides the plain part from the detail. Without the assertion, adding to
        // npos would wrap round and the detail would be cut from the wrong place.
        const std::size_t end = reason.find("檔案未變更。");
        ASSERT_NE(end, std::string::npos) << reason;
        const std::string plain = reason.substr(0, end);
        // size() counts bytes: six characters of three bytes each in UTF-8, so the detail starts
        // 18 bytes after the sentence does.
        const std::string detail = reason.substr(end + std::string("檔案未變更。").size());
        for (const char* word : technical) {
            EXPECT_THAT(plain, ::testing::Not(::testing::HasSubstr(word))) << reason;
        }
        EXPECT_THAT(plain, ::testing::HasSubstr("另存為「UTF-8」編碼"));
        EXPECT_THAT(detail, ::testing::StartsWith("（"));
        EXPECT_THAT(detail, ::testing::EndsWith("）"));
    }
}

TEST(MessageWords, TheFactsStayInTheDetail)
{
    const std::vector<Worded> refusals = content_refusals();
    const auto reason_of = [&](std::string_view name) {
        for (const Worded& worded : refusals) {
            if (name == worded.name) return std::string(worded.error.reason());
        }
        // An unknown name gives an empty string, on which the matchers below fail.
        return std::string();
    };
    EXPECT_THAT(reason_of("NotText"), ::testing::EndsWith("（位元組位置 32 有 NUL 位元組；以 UTF-16 儲存而沒有位元組順序記號的文字也會如此）"));
    EXPECT_THAT(reason_of("Utf16WithoutMark"), ::testing::HasSubstr("無法確定位元組順序"));
    EXPECT_THAT(reason_of("Undecodable"), ::testing::HasSubstr("（位元組位置 7 的內容無法以 Big5（繁體中文） 讀出）"));
    EXPECT_THAT(reason_of("CutCharacter"), ::testing::HasSubstr("只能猜它是 Latin-1（西歐）；位元組位置 7 "));
    EXPECT_THAT(reason_of("Unencodable"), ::testing::HasSubstr("字元 U+00E9 無法以 Big5（繁體中文） 寫回"));
    EXPECT_THAT(reason_of("ReadingsDisagree"), ::testing::HasSubstr("整理的結果從第 82 行起不同"));
}

// Batch mode lists every file: its next step leaves only the unfinished ones
// in the list before starting again. Nothing else of a message changes.
TEST(MessageWords, BatchResultsLeaveOnlyTheUnfinishedFilesBeforeStartingAgain)
{
    std::vector<Worded> failures = content_refusals();
    // The system's wording is fixed, so these failures differ just in what was being done and in
    // its cause.
    const auto file_failure = [](FileFailure::What what, SystemCause cause) {
        return failure_message(kFile, FileFailure{.what = what, .reason = SystemErrorText("系統的說法", cause)});
    };
    failures.push_back({"ReadOnly", file_failure(FileFailure::What::cannot_open_for_writing, SystemCause::read_only)});
    failures.push_back({"InUse", file_failure(FileFailure::What::cannot_open_for_reading, SystemCause::in_use)});
    failures.push_back({"DiskFullForTheCopy", file_failure(FileFailure::What::copy_not_made, SystemCause::disk_full)});
    failures.push_back({"ChangedMeanwhile", file_failure(FileFailure::What::changed_by_another_program,
                                                         SystemCause::other)});
    failures.push_back({"TooLarge", too_large_for_memory(kFile)});
    for (const Worded& worded : failures) {
        SCOPED_TRACE(worded.name);
        const std::string reason = worded.error.reason();
        const std::string batch = worded.error.batch_reason();
        EXPECT_THAT(reason, ::testing::HasSubstr(kTryAgain));
        EXPECT_THAT(batch, ::testing::HasSubstr(kTryAgainInBatch));
        // Swapping the next step back must give the reason exactly, so a difference anywhere else
        // in the batch text shows up here.
        EXPECT_EQ(replaced(batch, kTryAgainInBatch, kTryAgain), reason);
        EXPECT_THAT(std::string(worded.error.what()), ::testing::HasSubstr("book.brl"));
    }
}

TEST(MessageWords, BatchReasonFallsBackToTheReason)
{
    // With one text, that text is the reason; with two, the second is. Neither error is given a
    // batch wording.
    const CleanupError one("一段話");
    const CleanupError two("檔案「a.brl」設為唯讀。", "這個檔案設為唯讀。");
    EXPECT_STREQ(one.batch_reason(), "一段話");
    EXPECT_STREQ(two.batch_reason(), "這個檔案設為唯讀。");
}

// Read-only is the owner's permission on Linux and a box on Windows: the
// advice names what each system's file manager shows.
TEST(MessageWords, ReadOnlyAdviceNamesThisSystemsPlaces)
{
    const std::string step = read_only_step();
#ifdef _WIN32
    EXPECT_EQ(step, "請在檔案的內容中取消「唯讀」，");
#else
    EXPECT_THAT(step, ::testing::HasSubstr("「權限」"));
    EXPECT_THAT(step, ::testing::HasSubstr("chmod u+w"));
    EXPECT_THAT(step, ::testing::Not(::testing::HasSubstr("「唯讀」")));
#endif
}

}  // namespace
}  // namespace velmora
