#include "encodings/encoding_choice.h"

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

// ISO-2022 and HZ text is all 7-bit: only their escapes tell them from ASCII.
bool may_hold_escapes(std::string_view bytes)
{
    return std::memchr(bytes.data(), '\x1B', bytes.size()) != nullptr || bytes.find("~{") != std::string_view::npos;
}

// The first NUL byte's offset in the file, where `bytes` begins at `offset`.
std::optional<std::size_t> first_nul(std::string_view bytes, std::size_t offset)
{
    const void* nul = std::memchr(bytes.data(), '\0', bytes.size());
    if (!nul) return std::nullopt;
    return offset + static_cast<std::size_t>(static_cast<const char*>(nul) - bytes.data());
}

Refusal not_text(std::size_t offset) { return Refusal::at(Refusal::Why::not_text, {}, offset); }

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
ReadingChoice plausible_readings(std::string_view bytes, std::optional<std::string> single_byte,
                                 const ReadingChoice& otherwise, std::optional<ByteBuffer> single_byte_text = {})
{
    ReadingChoice choice;
    choice.readings = double_byte_code_pages(bytes);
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

ReadingChoice readings_instead_of(std::string_view bytes, const std::string& guess)
{
    return plausible_readings(bytes, std::nullopt, one_reading(guess));
}

OrRefusal<ReadingChoice> choose_reading(std::string_view bytes)
{
    for (const auto& [mark, encoding] : kMarks) {
        if (!bytes.starts_with(mark)) continue;
        if (encoding != kUtf8WithSignature) return one_reading(std::string(encoding));
        const std::string_view body = bytes.substr(mark.size());
        if (const auto nul = first_nul(body, mark.size())) return not_text(*nul);
        if (const std::size_t bad = first_invalid_utf8(body); bad != body.size()) {
            return Refusal::at(Refusal::Why::undecodable, std::string(encoding), mark.size() + bad);
        }
        return one_reading(std::string(encoding), true);
    }
    if (const auto nul = first_nul(bytes, 0)) return not_text(*nul);

    // Text in a legacy encoding is practically never valid UTF-8, while the
    // detector often misnames UTF-8 that is mostly ASCII.
    const std::size_t first_high = first_non_ascii(bytes);
    const bool ascii = first_high == bytes.size();
    if (!ascii && first_high + first_invalid_utf8(bytes.substr(first_high)) == bytes.size()) {
        return one_reading("UTF-8", true);
    }
    if (ascii) {
        if (!may_hold_escapes(bytes)) return one_reading("ASCII", true);
        EscapeReadings escaped = escape_readings(bytes);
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

    const EncodingName detected = detect_encoding_of_non_ascii_lines(bytes);
    if (!detected) {
        ReadingChoice system = one_reading(platform_default_encoding());
        system.system_fallback = true;
        return plausible_readings(bytes, std::nullopt, system);
    }
    std::string encoding = *detected;
    if (upper_case(encoding) == "GB18030") {
        if (std::optional<std::string> gb = gb18030_reading(bytes)) encoding = *std::move(gb);
    }
    // Without a mark nothing tells the byte order; a wrong one garbles every character.
    if (is_utf16_or_utf32(encoding)) {
        return Refusal::no_converter(encoding, Refusal::Missing::byte_order);
    }
    // A name for what the bytes were already found not to be, or one that
    // cannot read them here: a guess that tells nothing.
    if (names_utf8(encoding) || names_ascii(encoding) || !has_codec(encoding)) {
        return plausible_readings(bytes, std::nullopt, one_reading(encoding));
    }
    const bool single_byte = single_byte_table(encoding).has_value();
    if (is_ascii_compatible(encoding)) {
        // A single-byte page that cannot give the bytes back (one that merges
        // a letter with its mark) is no reading, as a double-byte page that
        // cannot is none; the file is refused through it only when none is left.
        if (single_byte) return plausible_readings(bytes, encoding, one_reading(encoding));
        // A multi-byte encoding that reads the bytes stands, round trip permitting.
        ReadingChoice choice = one_reading(encoding);
        choice.unread_guess = true;
        return choice;
    }
    DecodedText decoded = try_decode_text(bytes, encoding, LocateFailure::no);
    if (decoded.failure) return *std::move(decoded.failure);
    if (!decoded.text) return plausible_readings(bytes, std::nullopt, one_reading(encoding));
    if (!single_byte) {
        ReadingChoice choice = one_reading(encoding);
        choice.texts.emplace_back(*std::move(decoded.text));
        return choice;
    }
    std::optional<ByteBuffer> exact_text;
    if (!first_round_trip_difference(*decoded.text, bytes, encoding)) exact_text = *std::move(decoded.text);
    return plausible_readings(bytes, encoding, one_reading(encoding), std::move(exact_text));
}

}  // namespace velmora
