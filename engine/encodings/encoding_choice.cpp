#include "encodings/encoding_choice.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <utility>

#include "encodings/default_encoding.h"
#include "encodings/encoding_detection.h"
#include "encodings/encoding_names.h"
#include "encodings/plausible_readings.h"
#include "encodings/text_checks.h"
#include "encodings/text_codec.h"

namespace velmora {

namespace {

using namespace std::string_view_literals;

// UTF-32LE's mark begins with UTF-16LE's, so UTF-32 is looked for first.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kMarks{{
    {"\xFF\xFE\0\0"sv, "UTF-32"},
    {"\0\0\xFE\xFF"sv, "UTF-32"},
    {"\xFF\xFE"sv, "UTF-16"},
    {"\xFE\xFF"sv, "UTF-16"},
    {"\xEF\xBB\xBF"sv, kUtf8WithSignature},
}};

// What one look through the file, past any mark, tells of it. Blocks end at
// line ends, which no UTF-8 sequence, escape or "~{" holds.
struct FirstLook {
    std::optional<std::size_t> nul;
    std::optional<std::size_t> first_high;
    std::optional<std::size_t> invalid_utf8;
    bool escapes = false;  // looked for while the file is ASCII so far
};

FirstLook look_through(LineBlocks& file, std::size_t mark)
{
    FirstLook look;
    file.rewind();
    while (const std::optional<LineBlock> block = file.next()) {
        std::string_view bytes = block->bytes;
        std::size_t offset = block->offset;
        if (offset < mark) {
            const std::size_t skipped = std::min(bytes.size(), mark - offset);
            bytes.remove_prefix(skipped);
            offset += skipped;
        }
        if (!look.nul) {
            if (const void* nul = std::memchr(bytes.data(), '\0', bytes.size())) {
                look.nul = offset + static_cast<std::size_t>(static_cast<const char*>(nul) - bytes.data());
            }
        }
        const std::size_t high = first_non_ascii(bytes);
        if (high == bytes.size()) {
            if (!look.first_high && !look.escapes) look.escapes = may_hold_escapes(bytes);
            continue;
        }
        if (!look.first_high) look.first_high = offset + high;
        if (!look.invalid_utf8) {
            const std::size_t bad = high + first_invalid_utf8(bytes.substr(high));
            if (bad != bytes.size()) look.invalid_utf8 = offset + bad;
        }
    }
    return look;
}

Refusal not_text(std::size_t offset) { return Refusal::at(Refusal::Why::not_text, {}, offset); }

ReadingChoice whole_file_needed()
{
    ReadingChoice choice;
    choice.whole_file_needed = true;
    return choice;
}

ReadingChoice one_reading(std::string encoding, bool utf8_text = false)
{
    ReadingChoice choice;
    choice.readings.push_back(std::move(encoding));
    choice.utf8_text = utf8_text;
    return choice;
}

// The readings of a weak guess, as candidates: the double-byte code pages,
// and the detector's single-byte page. One that is not ASCII-compatible is
// a candidate only with its text, found to read the bytes exactly.
ReadingChoice plausible_readings(LineBlocks& file, std::optional<std::string> single_byte,
                                 const ReadingChoice& otherwise, std::optional<ByteBuffer> single_byte_text = {})
{
    ReadingChoice choice;
    choice.readings = double_byte_code_pages(file);
    choice.texts.resize(choice.readings.size());
    if (single_byte && (single_byte_text || is_ascii_compatible(*single_byte))) {
        choice.readings.push_back(*std::move(single_byte));
        choice.texts.push_back(std::move(single_byte_text));
    }
    choice.texts_give_back_bytes = true;
    choice.candidates = true;
    choice.otherwise = otherwise.encoding();
    choice.system_fallback = otherwise.system_fallback;
    return choice;
}

}  // namespace

bool is_utf16_or_utf32(const std::string& encoding)
{
    const std::string key = upper_case(encoding);
    return key.starts_with("UTF-16") || key.starts_with("UTF-32");
}

ReadingChoice readings_instead_of(LineBlocks& file, const std::string& guess)
{
    return plausible_readings(file, std::nullopt, one_reading(guess));
}

ReadingChoice readings_instead_of(std::string_view bytes, const std::string& guess)
{
    BytesInMemory file(bytes);
    return readings_instead_of(file, guess);
}

OrRefusal<ReadingChoice> choose_reading(std::string_view bytes)
{
    BytesInMemory file(bytes);
    return choose_reading(file);
}

OrRefusal<ReadingChoice> choose_reading(LineBlocks& file)
{
    const std::string head = file.first_bytes(5);  // any mark, and one more byte
    const std::optional<std::string_view> whole = file.whole();
    for (const auto& [mark, encoding] : kMarks) {
        if (!std::string_view(head).starts_with(mark)) continue;
        // UTF-16 and UTF-32 are decoded whole.
        if (encoding != kUtf8WithSignature) return whole ? one_reading(std::string(encoding)) : whole_file_needed();
        const FirstLook look = look_through(file, mark.size());
        if (look.nul) return not_text(*look.nul);
        if (look.invalid_utf8) return Refusal::at(Refusal::Why::undecodable, std::string(encoding), *look.invalid_utf8);
        return one_reading(std::string(encoding), true);
    }
    const FirstLook look = look_through(file, 0);
    if (look.nul) return not_text(*look.nul);

    // Text in a legacy encoding is practically never valid UTF-8, while the
    // detector often misnames UTF-8 that is mostly ASCII.
    const bool ascii = !look.first_high;
    if (!ascii && !look.invalid_utf8) return one_reading("UTF-8", true);
    if (ascii) {
        if (!look.escapes) return one_reading("ASCII", true);
        // The escape encodings are decoded whole.
        if (!whole) return whole_file_needed();
        EscapeReadings escaped = escape_readings(*whole);
        if (escaped.failure) return *std::move(escaped.failure);
        // Refused as an encoding without a converter when it is read.
        if (escaped.unconvertible) return one_reading(*escaped.unconvertible);
        if (escaped.readings.empty()) return one_reading("ASCII", true);
        ReadingChoice choice = one_reading("ASCII");
        choice.texts.emplace_back();  // ASCII is its own text
        for (Reading& reading : escaped.readings) {
            choice.readings.push_back(std::move(reading.encoding));
            choice.texts.emplace_back(std::move(reading.text));
        }
        choice.texts_give_back_bytes = true;
        return choice;
    }

    NonAsciiLineDetector detector;
    file.rewind();
    while (const std::optional<LineBlock> block = file.next()) detector.feed(block->bytes, block->offset);
    const EncodingName detected = detector.conclusion(false);
    if (!detected) {
        ReadingChoice system = one_reading(platform_default_encoding());
        system.system_fallback = true;
        return plausible_readings(file, std::nullopt, system);
    }
    std::string encoding = *detected;
    if (upper_case(encoding) == "GB18030") {
        if (std::optional<std::string> gb = gb18030_reading(file)) encoding = *std::move(gb);
    }
    // Without a mark nothing tells the byte order; a wrong one garbles every character.
    if (is_utf16_or_utf32(encoding)) {
        return Refusal::no_converter(encoding, Refusal::Missing::byte_order);
    }
    // A name for what the bytes were already found not to be, or one that
    // cannot read them here: a guess that tells nothing.
    if (names_utf8(encoding) || names_ascii(encoding) || !has_codec(encoding)) {
        return plausible_readings(file, std::nullopt, one_reading(encoding));
    }
    const bool single_byte = single_byte_table(encoding).has_value();
    if (is_ascii_compatible(encoding)) {
        // A single-byte page that cannot give the bytes back (one that merges
        // a letter with its mark) is no reading, as a double-byte page that
        // cannot is none; the file is refused through it only when none is left.
        if (single_byte) return plausible_readings(file, encoding, one_reading(encoding));
        // A multi-byte encoding that reads the bytes stands, round trip permitting.
        ReadingChoice choice = one_reading(encoding);
        choice.unread_guess = true;
        return choice;
    }
    // Any other is decoded whole.
    if (!whole) return whole_file_needed();
    const std::string_view bytes = *whole;
    DecodedText decoded = try_decode_text(bytes, encoding, LocateFailure::no);
    if (decoded.failure) return *std::move(decoded.failure);
    if (!decoded.text) return plausible_readings(file, std::nullopt, one_reading(encoding));
    if (!single_byte) {
        ReadingChoice choice = one_reading(encoding);
        choice.texts.emplace_back(*std::move(decoded.text));
        return choice;
    }
    std::optional<ByteBuffer> exact_text;
    if (!first_round_trip_difference(*decoded.text, bytes, encoding)) exact_text = *std::move(decoded.text);
    return plausible_readings(file, encoding, one_reading(encoding), std::move(exact_text));
}

}  // namespace velmora
