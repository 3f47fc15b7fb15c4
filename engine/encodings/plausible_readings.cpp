#include "encodings/plausible_readings.h"

#include <array>
#include <cstring>
#include <utility>

#include "encodings/encoding_detection.h"
#include "encodings/encoding_names.h"
#include "encodings/text_codec.h"

namespace velmora {

namespace {

bool is_high(unsigned char byte) { return byte >= 0x80; }

// A GB18030 four-byte form: a high byte, a digit, a high byte, a digit.
// Pairs are stepped over whole, so a trail byte never starts one.
bool has_four_byte_gb18030_form(std::string_view bytes)
{
    for (std::size_t at = 0; at + 1 < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        if (!is_high(lead)) {
            ++at;
            continue;
        }
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        if (second >= '0' && second <= '9') return true;
        at += 2;
    }
    return false;
}

bool holds_escape(std::string_view bytes) { return std::memchr(bytes.data(), '\x1B', bytes.size()) != nullptr; }

// HZ: ASCII, with GB2312 pairs of printable bytes between "~{" and "~}";
// "~~" is a tilde and "~" before a line break joins two lines. Anything
// else makes text that merely holds "~{" plain ASCII.
bool is_valid_hz(std::string_view bytes)
{
    const auto printable = [](char c) { return c >= 0x21 && c <= 0x7E; };
    bool double_byte = false;
    bool any_pair = false;
    for (std::size_t at = 0; at < bytes.size();) {
        const char c = bytes[at];
        const char next = at + 1 < bytes.size() ? bytes[at + 1] : '\0';
        if (!double_byte) {
            if (c != '~') {
                ++at;
                continue;
            }
            if (next == '{') {
                double_byte = true;
            } else if (next != '~' && next != '\n' && next != '\r') {
                return false;
            }
            at += 2;
        } else if (c == '~' && next == '}') {
            double_byte = false;
            at += 2;
        } else if (printable(c) && printable(next)) {
            any_pair = true;
            at += 2;
        } else {
            return false;
        }
    }
    return !double_byte && any_pair;
}

}  // namespace

OrRefusal<std::optional<ByteBuffer>> exact_reading(std::string_view bytes, const std::string& encoding)
{
    if (!has_codec(encoding)) return std::nullopt;
    DecodedText decoded = try_decode_text(bytes, encoding, LocateFailure::no);
    if (decoded.failure) return *std::move(decoded.failure);
    if (!decoded.text || first_round_trip_difference(*decoded.text, bytes, encoding)) return std::nullopt;
    return std::move(decoded.text);
}

std::optional<std::string> gb18030_reading(LineBlocks& file)
{
    if (has_codec("GB18030")) return "GB18030";
    // Blocks end at line ends, which no pair steps over: a form is found in its block.
    bool four_byte_form = false;
    file.rewind();
    while (const std::optional<LineBlock> block = file.next()) {
        four_byte_form = has_four_byte_gb18030_form(block->bytes);
        if (four_byte_form) break;
    }
    if (!four_byte_form && has_codec("CP936")) return "CP936";
    return std::nullopt;
}

std::vector<std::string> double_byte_code_pages(LineBlocks& file)
{
    std::vector<std::string> code_pages;
    const std::optional<std::string> gb = gb18030_reading(file);
    for (const std::optional<std::string>& encoding :
         std::array<std::optional<std::string>, 4>{"CP950", gb, "CP932", "CP949"}) {
        if (encoding && has_codec(*encoding)) code_pages.push_back(*encoding);
    }
    return code_pages;
}

EscapeReadings escape_readings(std::string_view bytes)
{
    EscapeReadings found;
    const bool escapes = holds_escape(bytes);
    std::optional<EncodingName> detected;  // asked for only when needed
    for (const std::string_view family : {"HZ-GB-2312", "ISO-2022-JP", "ISO-2022-KR", "ISO-2022-CN"}) {
        const std::string encoding(family);
        const bool hz = family.starts_with("HZ");
        if (hz ? bytes.find("~{") == std::string_view::npos : !escapes) continue;
        if (has_codec(encoding)) {
            OrRefusal<std::optional<ByteBuffer>> text = exact_reading(bytes, encoding);
            if (auto* refusal = std::get_if<Refusal>(&text)) {
                found.failure = std::move(*refusal);
                return found;
            }
            if (auto& exact = std::get<std::optional<ByteBuffer>>(text)) {
                found.readings.push_back({encoding, *std::move(exact)});
            }
            continue;
        }
        // Without a converter, valid HZ may still be HZ; ISO-2022 is taken
        // to be when the detector says so.
        if (!hz && !detected) detected = detect_encoding(bytes);
        const bool may_be_it = hz ? is_valid_hz(bytes) : (*detected && upper_case(**detected) == encoding);
        if (may_be_it && !found.unconvertible) found.unconvertible = encoding;
    }
    return found;
}

}  // namespace velmora
