// Every encoding name the detector can report, through the platform's codec:
// sample bytes decode to the expected text and the text encodes back to the
// same bytes, or the name fails clearly where the platform has no codec.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "encodings/text_codec.h"
#include "failure_messages.h"
#include "velmora/engine.h"

namespace velmora {
namespace {

using ::testing::HasSubstr;
using namespace std::string_literals;

// bytes and text hold one sample twice: in the named encoding and in UTF-8. It is compared in both
// directions, so bytes must be the form the encoder writes, not merely one that decodes to text.
struct CodecCase {
    // GoogleTest finds this by argument-dependent lookup and prints the name instead of a dump of
    // the struct.
    friend void PrintTo(const CodecCase& c, std::ostream* out) { *out << c.name; }
    const char* name;
    std::string bytes;
    std::string text;
};

// Names with no codec here: glibc has no HZ; Windows has no code page for these.
#ifdef _WIN32
const std::set<std::string> kNoCodecHere{"EUC-TW", "ISO-2022-CN", "ISO-8859-10", "ISO-8859-16", "VISCII"};
#else
// A name listed here is required to be missing, not skipped, so the test fails where the platform
// does have the codec.
const std::set<std::string> kNoCodecHere{"HZ-GB-2312"};
#endif

// Only gives failure_message a file name to build its text with; no file of this name is created
// here.
const std::filesystem::path kFile = "sample.brl";

// The bytes, or the message of the refusal.
std::string encode(const std::string& text, const std::string& encoding)
{
    // The UTF-8 length serves as the expected output size and need not be exact: "點字" is 6 bytes
    // in UTF-8 and 4 in Big5.
    TextEncoder encoder(encoding, text.size());
    encoder.append(text);
    const OrRefusal<ByteBuffer> bytes = encoder.finish();
    // Returning the message in place of the bytes lets a round trip that is refused fail its
    // comparison with the reason printed, and lets the strict cases search that message.
    if (const auto* refusal = std::get_if<Refusal>(&bytes)) return failure_message(kFile, *refusal).what();
    return std::string(std::get<ByteBuffer>(bytes));
}

// The text, or the message of the refusal with the offset of the first byte that does not decode.
OrRefusal<ByteBuffer> decode(const std::string& bytes, const std::string& encoding)
{
    // Three outcomes: a failure that is already a Refusal, no text because some byte does not
    // decode, or the text. The failure is looked at first, since a missing text alone would be
    // reported as undecodable bytes.
    DecodedText decoded = try_decode_text(bytes, encoding, LocateFailure::yes);
    if (decoded.failure) return *decoded.failure;
    if (!decoded.text) return Refusal::at(Refusal::Why::undecodable, encoding, decoded.first_undecodable);
    return *std::move(decoded.text);
}

class CodecNames : public ::testing::TestWithParam<CodecCase> {};

// Runs once per encoding name. A name in kNoCodecHere must be refused and ends there. For the
// others, the encoding step starts from the expected text and not from the decoded one, so each
// direction is checked on its own.
TEST_P(CodecNames, DecodeAndEncodeBack)
{
    const CodecCase& c = GetParam();
    const std::optional<Refusal> missing = missing_codec(c.name);
    // The two queries must agree for each name, whether the codec is there or not.
    EXPECT_EQ(missing.has_value(), !has_codec(c.name));
    if (kNoCodecHere.contains(c.name)) {
        // ASSERT, not EXPECT: the lines below dereference missing, so the test has to stop here
        // when it is empty.
        ASSERT_TRUE(missing) << c.name << " has a codec, but was expected to have none here";
        EXPECT_EQ(missing->why, Refusal::Why::no_codec);
        EXPECT_THAT(failure_message(kFile, *missing).what(), HasSubstr(c.name));
        return;
    }
#ifdef _WIN32
    // Windows has these code pages; wine 8 lacks a few (GB18030, HZ, ISO-2022, EUC-KR).
    if (missing && missing->missing == Refusal::Missing::code_page_not_installed) {
        // Leaves the test, but for this one reason only; a codec missing for another reason goes
        // on to the assertion below and fails.
        GTEST_SKIP() << c.name << ": code page not installed on this system (wine lacks it): "
                     << failure_message(kFile, *missing).what();
    }
#endif
    // The streamed message is evaluated only when the assertion fails, so missing is dereferenced
    // only when it holds a Refusal. The same goes for std::get<Refusal> two lines down.
    ASSERT_FALSE(missing) << failure_message(kFile, *missing).what();
    const OrRefusal<ByteBuffer> text = decode(c.bytes, c.name);
    ASSERT_TRUE(std::holds_alternative<ByteBuffer>(text)) << failure_message(kFile, std::get<Refusal>(text)).what();
    EXPECT_EQ(std::string_view(std::get<ByteBuffer>(text)), c.text);
    EXPECT_EQ(encode(c.text, c.name), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Detected, CodecNames,
    ::testing::Values(
        CodecCase{"BIG5", "\xC2I\xA6r", "點字"},
        CodecCase{"CP949", "\xC1\xA1\xC0\xDA", "점자"},
        CodecCase{"EUC-JP", "\xC5\xC0\xBB\xFA", "点字"},
        CodecCase{"EUC-KR", "\xC1\xA1\xC0\xDA", "점자"},
        CodecCase{"EUC-TW", "\xF6\xB5\xC7\xF3", "點字"},
        CodecCase{"GB18030", "\xB5\xE3\xD7\xD6", "点字"},
        CodecCase{"GB2312", "\xB5\xE3\xD7\xD6", "点字"},
        CodecCase{"HZ-GB-2312", "~{5cWV~}", "点字"},
        CodecCase{"IBM852", "\x9D\xA2" "d\xAB", "Łódź"},
        CodecCase{"IBM855", "\xA3\xE1\xA0\xBD\xD0\xED", "Брайль"},
        CodecCase{"IBM866", "\x81\xE0\xA0\xA9\xAB\xEC", "Брайль"},
        CodecCase{"ISO-2022-CN", "\x1B$)A\x0E" "5cWV\x0F", "点字"},
        CodecCase{"ISO-2022-JP", "\x1B$BE@;z\x1B(B", "点字"},
        CodecCase{"ISO-2022-KR", "\x1B$)C\x0E" "A!@Z\x0F", "점자"},
        CodecCase{"ISO-8859-1", "Caf\xE9", "Café"},
        CodecCase{"ISO-8859-2", "\xA3\xF3" "d\xBC", "Łódź"},
        CodecCase{"ISO-8859-3", "\xA1" "a\xF5" "ar", "Ħaġar"},
        CodecCase{"ISO-8859-4", "\xD3\xEFla", "Ķīla"},
        CodecCase{"ISO-8859-5", "\xB1\xE0\xD0\xD9\xDB\xEC", "Брайль"},
        CodecCase{"ISO-8859-6", "\xC8\xD1\xC7\xEA\xE4", "برايل"},
        CodecCase{"ISO-8859-7", "\xCC\xF0\xF1\xDC\xE9\xE3", "Μπράιγ"},
        CodecCase{"ISO-8859-8", "\xE1\xF8\xE9\xE9\xEC", "ברייל"},
        CodecCase{"ISO-8859-8-I", "\xE1\xF8\xE9\xE9\xEC", "ברייל"},
        CodecCase{"ISO-8859-9", "T\xFCrk\xE7" "e", "Türkçe"},
        CodecCase{"ISO-8859-10", "\xDE\xF3r\xF0ur", "Þórður"},
        CodecCase{"ISO-8859-11", "\xCD\xD1\xA1\xC9\xC3", "อักษร"},
        CodecCase{"ISO-8859-13", "\xC0\xFEuolas", "Ąžuolas"},
        CodecCase{"ISO-8859-15", "\xA4" "5", "€5"},
        CodecCase{"ISO-8859-16", "\xAAi", "Și"},
        CodecCase{"KOI8-R", "\xE2\xD2\xC1\xCA\xCC\xD8", "Брайль"},
        CodecCase{"MAC-CENTRALEUROPE", "\xFC\x97" "d\x90", "Łódź"},
        CodecCase{"MAC-CYRILLIC", "\x81\xF0\xE0\xE9\xEB\xFC", "Брайль"},
        CodecCase{"SHIFT_JIS", "\x93_\x8E\x9A", "点字"},
        CodecCase{"SJIS", "\x93_\x8E\x9A", "点字"},
        CodecCase{"TIS-620", "\xCD\xD1\xA1\xC9\xC3", "อักษร"},
        CodecCase{"UHC", "\xC1\xA1\xC0\xDA", "점자"},
        CodecCase{"VISCII", "Vi\xAEt", "Việt"},
        CodecCase{"WINDOWS-1250", "\xA3\xF3" "d\x9F", "Łódź"},
        CodecCase{"WINDOWS-1251", "\xC1\xF0\xE0\xE9\xEB\xFC", "Брайль"},
        CodecCase{"WINDOWS-1252", "Caf\xE9 \x80", "Café €"},
        CodecCase{"WINDOWS-1253", "\xCC\xF0\xF1\xDC\xE9\xE3", "Μπράιγ"},
        CodecCase{"WINDOWS-1255", "\xE1\xF8\xE9\xE9\xEC", "ברייל"},
        CodecCase{"WINDOWS-1256", "\xC8\xD1\xC7\xED\xE1", "برايل"},
        CodecCase{"WINDOWS-1257", "\xC0\xFEuolas", "Ąžuolas"},
        CodecCase{"WINDOWS-1258", "\xD0\xE0", "Đà"}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, and the
        // names must stay distinct: ISO-8859-8-I becomes ISO_8859_8_I.
        std::string name = info.param.name;
        for (char& c : name) {
            if (c == '-') c = '_';
        }
        return name;
    });

// Strictness, the same on every platform: what does not decode or cannot be
// held is refused, with the offset or the character named.
struct StrictCase {
    friend void PrintTo(const StrictCase& c, std::ostream* out) { *out << c.name; }
    const char* name;
    const char* encoding;
    std::string bytes;        // to decode; empty when the case encodes
    std::string text;         // to encode
    const char* in_message;   // the offset or the character
};

class StrictCases : public ::testing::TestWithParam<StrictCase> {};

// Each case goes one way only: it decodes when bytes is filled and encodes text otherwise. Both
// ways end in a message that must name the place or character and the encoding.
TEST_P(StrictCases, Refuse)
{
    const StrictCase& c = GetParam();
    std::string message;
    if (!c.bytes.empty()) {
        const OrRefusal<ByteBuffer> text = decode(c.bytes, c.encoding);
        ASSERT_TRUE(std::holds_alternative<Refusal>(text)) << "not refused";
        message = failure_message(kFile, std::get<Refusal>(text)).what();
    } else {
        // encode gives the bytes themselves when nothing is refused. They do not contain the U+
        // notation looked for below, so a case that wrongly succeeds still fails.
        message = encode(c.text, c.encoding);
    }
    EXPECT_THAT(message, HasSubstr(c.in_message));
    // The message is searched for the name as known_encoding_name gives it, which need not be
    // spelled as in the case.
    EXPECT_THAT(message, HasSubstr(known_encoding_name(c.encoding)));
}

// Offsets count from 0 with the byte order mark included, and point at the first byte of the bad
// character: in Utf16LoneSurrogate the mark takes 0 and 1, the a takes 2 and 3, and the surrogate
// starts at 4. The space after the number keeps "位置 2 " from matching 20. Samples with NUL bytes
// need the s suffix, or the string would end at the first NUL.
INSTANTIATE_TEST_SUITE_P(
    Codec, StrictCases,
    ::testing::Values(
        StrictCase{"Big5BadTrailByte", "BIG5", "ab\xA4\x01" "cd", "", "位置 2 "},
        StrictCase{"Big5CutAtTheEnd", "BIG5", "ab\xA4\xA4\xA4", "", "位置 4 "},
        StrictCase{"ShiftJisBadTrailByte", "SHIFT_JIS", "\x93_\x8E\x01", "", "位置 2 "},
        StrictCase{"ArabicUndefinedByte", "ISO-8859-6", "ab\xA1", "", "位置 2 "},
        StrictCase{"Utf16LoneSurrogate", "UTF-16", "\xFF\xFE" "a\0\x00\xD8" "b\0"s, "", "位置 4 "},
        StrictCase{"Utf32PastTheLastCodePoint", "UTF-32", "\xFF\xFE\0\0\0\0\x11\0"s, "", "位置 4 "},
        StrictCase{"EuroNotInLatin1", "ISO-8859-1", "", "a€", "U+20AC"},
        StrictCase{"NoBestFitInWindows1252", "WINDOWS-1252", "", "aĀ", "U+0100"},
        StrictCase{"HangulNotInBig5", "BIG5", "", "點자", "U+C790"},
        StrictCase{"ChineseNotInAscii", "ASCII", "", "ab點", "U+9EDE"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora
