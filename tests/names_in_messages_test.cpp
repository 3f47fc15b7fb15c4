// How messages name things: a file whose name is not UTF-8, and an encoding.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "failure_messages.h"
#include "files/file_names.h"

namespace velmora {
namespace {

// 點字 is C2 49 A6 72 in Big5: a lead byte, then trail bytes that are ASCII letters.
const std::string kBig5Name = "\xC2\x49\xA6\x72.brl";

struct ShownNameCase {
    friend void PrintTo(const ShownNameCase& c, std::ostream* out) { *out << c.name; }
    const char* name;
    std::string path;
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
    EXPECT_EQ(system_encoding_shown("CP950"), "Big5（繁體中文；這台電腦預設的編碼，偵測不出檔案的編碼）");
    EXPECT_EQ(system_encoding_shown("UTF-8"), "UTF-8（這台電腦預設的編碼，偵測不出檔案的編碼）");
}

}  // namespace
}  // namespace velmora
