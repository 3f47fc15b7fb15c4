#include "file_cleaning.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "rules/cleanup_stream.h"
#include "encodings/default_encoding.h"
#include "encodings/encoding_choice.h"
#include "encodings/encoding_names.h"
#include "failure_messages.h"
#include "rules/line_rules.h"
#include "encodings/lossless_checks.h"
#include "rules/substitution_table.h"
#include "encodings/text_codec.h"
#include "rules/text_lines.h"

namespace velmora {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Prepares each line, runs the clean-up pass as the lines go by and encodes
// the cleaned lines, each followed by CR LF, in one walk over the text.
ByteBuffer clean_and_encode(std::string_view text, const std::string& encoding, const std::filesystem::path& file,
                            std::size_t size_hint)
{
    TextEncoder encoder(encoding, file, size_hint);
    std::string scratch;
    CleanupStream stream([&](std::string_view prefix, std::string_view rest) {
        if (!prefix.empty()) encoder.append(prefix);
        encoder.append(rest);
        encoder.append(kLineEnd);
    });
    for_each_line(text, [&](std::string_view line) { stream.add(prepare_line_view(line, scratch)); });
    stream.finish();
    return encoder.finish();
}

std::size_t output_size_hint(std::string_view bytes) { return bytes.size() + bytes.size() / 8; }

CleanedBytes clean_in_one_reading(std::string_view bytes, ReadingChoice choice,
                                  const std::filesystem::path& file)
{
    const std::string& encoding = choice.encoding();
    const std::string shown = choice.system_fallback ? system_encoding_shown(encoding) : encoding;
    const std::string_view body = bytes.substr(reading_form(encoding, bytes).mark.size());
    // A file that is only a byte-order mark holds no lines: nothing to clean.
    if (body.empty()) return {encoding, ByteBuffer(bytes), {encoding}};

    // UTF-8 and ASCII are their own text; anything else is decoded, and
    // refused unless its codec gives back exactly the bytes it read.
    ByteBuffer decoded;
    if (!choice.utf8_text) {
        if (!choice.texts.empty()) {
            decoded = std::move(choice.texts.front());
        } else {
            DecodedText attempt = try_decode_text(bytes, encoding, file, LocateFailure::yes);
            if (!attempt.text) throw undecodable(file, shown, attempt.first_undecodable);
            decoded = std::move(*attempt.text);
        }
        if (!is_utf16_or_utf32(encoding)) {
            if (!choice.texts_give_back_bytes) require_exact_round_trip(decoded, body, encoding, shown, file);
            if (const std::optional<SingleByteTable> table = single_byte_table(encoding, file)) {
                require_whole_characters_at_line_ends(body, *table, shown, file);
                require_substitutions_outside_characters(body, build_substitutions(), shown, file);
            }
        }
    }
    const std::string_view text = choice.utf8_text ? body : std::string_view(decoded);
    // Every output byte exists before the file is opened for writing.
    return {encoding, clean_and_encode(text, encoding, file, output_size_hint(bytes)), {encoding}};
}

// The line of the cleaned output (from 1) on which two readings' written
// bytes first part: LF is a byte of its own in every reading tried, and
// ends every output line.
std::size_t first_parting_line(std::string_view first, std::string_view second)
{
    const auto parted = std::mismatch(first.begin(), first.end(), second.begin(), second.end()).first;
    return 1 + static_cast<std::size_t>(std::count(first.begin(), parted, '\n'));
}

// Cleans the text under every reading; writes only what they all agree on.
CleanedBytes clean_in_agreeing_readings(std::string_view bytes, ReadingChoice choice,
                                        const std::filesystem::path& file)
{
    const std::vector<std::string>& readings = choice.readings;
    std::vector<ByteBuffer> results;
    for (std::size_t i = 0; i < readings.size(); ++i) {
        results.push_back(clean_and_encode(choice.texts[i], readings[i], file, output_size_hint(bytes)));
        choice.texts[i] = ByteBuffer();  // one text at a time beside the results
    }
    const auto parted = std::find_if(results.begin() + 1, results.end(),
                                     [&](const ByteBuffer& result) { return result != results.front(); });
    if (parted == results.end()) return {readings.front(), std::move(results.front()), readings};

    // Windows programs read a file without a mark in the ANSI code page: where
    // it is one of the readings, what the user's own programs see decides.
    if (const unsigned system = double_byte_code_page(platform_default_encoding())) {
        for (std::size_t i = 0; i < readings.size(); ++i) {
            if (double_byte_code_page(readings[i]) == system) {
                return {readings[i], std::move(results[i]), {readings[i]}, true};
            }
        }
    }
    const std::string& second = readings[static_cast<std::size_t>(parted - results.begin())];
    throw readings_disagree(file, readings, readings.front(), second,
                            first_parting_line(results.front(), *parted));
}

}  // namespace

CleanedBytes clean_file_bytes(std::string_view bytes, const std::filesystem::path& file)
{
    ReadingChoice fCode = choose_reading(bytes, file);
    if (fCode.readings.size() == 1) return clean_in_one_reading(bytes, std::move(fCode), file);
    return clean_in_agreeing_readings(bytes, std::move(fCode), file);
}

}  // namespace velmora
