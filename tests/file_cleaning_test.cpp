// The clean-up of a file's content on its own: bytes in, the cleaned bytes or
// a refusal value out, with no file, no message and no setting read from the
// computer it runs on. The deciding code page is given, so every row holds
// alike on Linux and Windows.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "encode_for_test.h"
#include "encodings/encoding_names.h"
#include "encodings/text_codec.h"
#include "file_cleaning.h"
#include "mostly_ascii.h"
#include "rules/substitution_table.h"

namespace velmora {
namespace {

using namespace std::string_literals;
using testing::encode_as;

struct CoreCase {
    friend void PrintTo(const CoreCase& c, std::ostream* out) { *out << c.name; }
    const char* name;
    std::string bytes;
    unsigned deciding_code_page;
    std::optional<Refusal::Why> refused;  // none: cleaned
    std::size_t offset = 0;               // of the refusal
    std::optional<std::size_t> line = std::nullopt;
    std::vector<unsigned> readings = {};  // the double-byte code pages of the readings, where they matter
};

// README's example: Big5, GBK, Shift_JIS and EUC-KR all read it exactly, and
// only code page 932 sees "p#." in it to replace.
std::string readme_example() { return "abc\r\n" + testing::mostly_ascii_lines() + encode_as("x 如#.ab \r\n", "BIG5"); }

class CoreCases : public ::testing::TestWithParam<CoreCase> {};

TEST_P(CoreCases, CleanOrRefuseWithWhyAndWhere)
{
    const CoreCase& c = GetParam();
    for (const char* encoding : {"CP950", "CP932", "CP949"}) {
        if (!c.readings.empty() && !has_codec(encoding)) GTEST_SKIP() << "this system has no codec for " << encoding;
    }
    const OrRefusal<CleanedBytes> result =
        clean_file_bytes(c.bytes, {&build_substitutions(), c.deciding_code_page});
    if (!c.refused) {
        ASSERT_TRUE(std::holds_alternative<CleanedBytes>(result));
        const CleanedBytes& cleaned = std::get<CleanedBytes>(result);
        if (!c.readings.empty()) {
            EXPECT_TRUE(cleaned.decided_by_system);
            EXPECT_EQ(double_byte_code_page(cleaned.encoding), c.deciding_code_page);
        }
        return;
    }
    ASSERT_TRUE(std::holds_alternative<Refusal>(result));
    const Refusal& refusal = std::get<Refusal>(result);
    EXPECT_EQ(refusal.why, *c.refused);
    EXPECT_EQ(refusal.offset, c.offset);
    EXPECT_EQ(refusal.line, c.line);
    // The detector's single-byte guess may be listed too, where it reads the bytes exactly.
    std::vector<unsigned> readings;
    for (const std::string& reading : refusal.readings) {
        if (const unsigned code_page = double_byte_code_page(reading)) readings.push_back(code_page);
    }
    EXPECT_EQ(readings, c.readings);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, CoreCases,
    ::testing::Values(
        CoreCase{"NulByte", "abc\r\nd\0f\r\n"s, 0, Refusal::Why::not_text, 6},
        CoreCase{"BrokenUtf8AfterItsMark", "\xEF\xBB\xBF" "ab\xC3(\r\n", 0, Refusal::Why::undecodable, 5},
        CoreCase{"CutUtf16", "\xFF\xFE" "a\0\r\0\n\0b"s, 0, Refusal::Why::undecodable, 8},
        CoreCase{"ReadingsDisagreeWithNoneToDecide", readme_example(), 0, Refusal::Why::readings_disagree, 0, 82,
                 {950, 936, 932, 949}},
        CoreCase{"ReadingsDisagreeWhereAnotherDecides", readme_example(), 65001, Refusal::Why::readings_disagree,
                 0, 82, {950, 936, 932, 949}},
        CoreCase{"TaiwanDecides", readme_example(), 950, std::nullopt, 0, std::nullopt, {950}},
        CoreCase{"JapanDecides", readme_example(), 932, std::nullopt, 0, std::nullopt, {932}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora
