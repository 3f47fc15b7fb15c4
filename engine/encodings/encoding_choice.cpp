#include "encodings/encoding_choice.h"

#include <array>
#include <cstring>
#include <optional>
#include <utility>

#include "encodings/default_encoding.h"
#include "encodings/encoding_detection.h"
#include "encodings/encoding_names.h"
#include "failure_messages.h"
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

void require_no_nul(std::string_view bytes, std::size_t offset, const std::filesystem::path& file)
{
    if (const void* nul = std::memchr(bytes.data(), '\0', bytes.size())) {
        throw not_a_text_file(file, offset + static_cast<std::size_t>(static_cast<const char*>(nul) - bytes.data()));
    }
}

ReadingChoice one_reading(std::string encoding, bool utf8_text = false)
{
    ReadingChoice choice;
    choice.readings.push_back(std::move(encoding));
    choice.utf8_text = utf8_text;
    return choice;
}

ReadingChoice choice_of(std::vector<Reading> found)
{
    ReadingChoice choice;
    for (Reading& reading : found) {
        choice.readings.push_back(std::move(reading.encoding));
        choice.texts.push_back(std::move(reading.text));
    }
    choice.texts_give_back_bytes = true;
    return choice;
}

// The readings of a weak guess: the double-byte code pages that read the
// bytes exactly, and the detector's single-byte page when it does too.
// `otherwise` stands when none does; reading by it reports why it cannot.
ReadingChoice plausible_readings(std::string_view bytes, const std::filesystem::path& file,
                                 std::optional<Reading> single_byte, ReadingChoice otherwise)
{
    std::vector<Reading> readings = double_byte_readings(bytes, file);
    if (single_byte) readings.push_back(*std::move(single_byte));
    if (readings.empty()) return otherwise;
    return choice_of(std::move(readings));
}

// The same readings as candidates, to be checked a line at a time.
ReadingChoice plausible_line_readings(std::string_view bytes, std::optional<std::string> single_byte,
                                      const ReadingChoice& otherwise)
{
    ReadingChoice choice;
    choice.readings = double_byte_code_pages(bytes);
    if (single_byte) choice.readings.push_back(*std::move(single_byte));
    choice.line_by_line = true;
    choice.candidates = true;
    choice.otherwise = otherwise.encoding();
    choice.system_fallback = otherwise.system_fallback;
    return choice;
}

// A weak guess's readings on the path asked for; the single-byte page must
// itself be ASCII-compatible to be read a line at a time.
ReadingChoice weak_guess(std::string_view bytes, const std::filesystem::path& file, ReadingPath path,
                         const std::optional<std::string>& single_byte, ReadingChoice otherwise)
{
    if (path == ReadingPath::line_by_line && (!single_byte || is_ascii_compatible(*single_byte))) {
        return plausible_line_readings(bytes, single_byte, otherwise);
    }
    std::optional<Reading> single_byte_reading;
    if (single_byte) {
        if (std::optional<ByteBuffer> text = exact_reading(bytes, *single_byte, file)) {
            single_byte_reading = Reading{*single_byte, *std::move(text)};
        }
    }
    return plausible_readings(bytes, file, std::move(single_byte_reading), std::move(otherwise));
}

}  // namespace

bool is_utf16_or_utf32(const std::string& encoding)
{
    const std::string key = upper_case(encoding);
    return key.starts_with("UTF-16") || key.starts_with("UTF-32");
}

ReadingChoice readings_instead_of(std::string_view bytes, const std::string& guess)
{
    return plausible_line_readings(bytes, std::nullopt, one_reading(guess));
}

ReadingChoice choose_reading(std::string_view bytes, const std::filesystem::path& file, ReadingPath path)
{
    for (const auto& [mark, encoding] : kMarks) {
        if (!bytes.starts_with(mark)) continue;
        if (encoding != kUtf8WithSignature) return one_reading(std::string(encoding));
        const std::string_view body = bytes.substr(mark.size());
        require_no_nul(body, mark.size(), file);
        if (const std::size_t bad = first_invalid_utf8(body); bad != body.size()) {
            throw undecodable(file, encoding, mark.size() + bad);
        }
        return one_reading(std::string(encoding), true);
    }
    require_no_nul(bytes, 0, file);

    // Text in a legacy encoding is practically never valid UTF-8, while the
    // detector often misnames UTF-8 that is mostly ASCII.
    const std::size_t first_high = first_non_ascii(bytes);
    const bool ascii = first_high == bytes.size();
    if (!ascii && first_high + first_invalid_utf8(bytes.substr(first_high)) == bytes.size()) {
        return one_reading("UTF-8", true);
    }
    if (ascii) {
        if (!may_hold_escapes(bytes)) return one_reading("ASCII", true);
        EscapeReadings escaped = escape_readings(bytes, file);
        // Reported as an encoding without a converter when it is read.
        if (escaped.unconvertible) return one_reading(*escaped.unconvertible);
        if (escaped.readings.empty()) return one_reading("ASCII", true);
        escaped.readings.insert(escaped.readings.begin(), Reading{"ASCII", ByteBuffer(bytes)});
        return choice_of(std::move(escaped.readings));
    }

    const EncodingName detected = detect_encoding_of_non_ascii_lines(bytes);
    if (!detected) {
        ReadingChoice system = one_reading(platform_default_encoding());
        system.system_fallback = true;
        return weak_guess(bytes, file, path, std::nullopt, std::move(system));
    }
    std::string encoding = *detected;
    if (upper_case(encoding) == "GB18030") {
        if (std::optional<std::string> gb = gb18030_reading(bytes)) encoding = *std::move(gb);
    }
    // Without a mark nothing tells the byte order; a wrong one garbles every character.
    if (is_utf16_or_utf32(encoding)) throw no_codec(file, encoding, "檔案開頭沒有位元組順序記號（BOM），無法確定位元組順序");
    // A name for what the bytes were already found not to be, or one that
    // cannot read them here: a guess that tells nothing.
    if (names_utf8(encoding) || names_ascii(encoding) || !has_codec(encoding)) {
        return weak_guess(bytes, file, path, std::nullopt, one_reading(encoding));
    }
    const bool single_byte = single_byte_table(encoding, file).has_value();
    if (path == ReadingPath::line_by_line && is_ascii_compatible(encoding)) {
        // A single-byte page that cannot give the bytes back (one that merges
        // a letter with its mark) is no reading, as a double-byte page that
        // cannot is none; the file is refused through it only when none is left.
        if (single_byte) return plausible_line_readings(bytes, encoding, one_reading(encoding));
        // A multi-byte encoding that reads the bytes stands, round trip permitting.
        ReadingChoice choice = one_reading(encoding);
        choice.line_by_line = true;
        choice.unread_guess = true;
        return choice;
    }
    DecodedText decoded = try_decode_text(bytes, encoding, file, LocateFailure::no);
    if (!decoded.text) return plausible_readings(bytes, file, std::nullopt, one_reading(encoding));
    if (!single_byte) {
        ReadingChoice choice = one_reading(encoding);
        choice.texts.push_back(*std::move(decoded.text));
        return choice;
    }
    std::optional<Reading> single_byte_reading;
    if (!first_round_trip_difference(*decoded.text, bytes, encoding, file)) {
        single_byte_reading = Reading{encoding, *std::move(decoded.text)};
    }
    return plausible_readings(bytes, file, std::move(single_byte_reading), one_reading(encoding));
}

}  // namespace velmora
