/*
 * Cleans a file's bytes held whole in memory and gives the cleaned bytes or a Refusal.
 * choose_reading says how the bytes may be read; the result is a guess to try first, candidates to
 * test, or readings already settled. A single reading goes to clean_one, several to
 * clean_agreeing, which runs clean_one on each and compares the results. The decoded text is then
 * split into lines, cleaned and encoded back. Texts already decoded travel beside their readings
 * by index, so both vectors must have the same length.
 */
#include "whole_text_cleaning.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "encodings/encoding_choice.h"
#include "encodings/encoding_names.h"
#include "encodings/lossless_checks.h"
#include "encodings/plausible_readings.h"
#include "encodings/text_codec.h"
#include "rules/cleanup_stream.h"
#include "rules/line_rules.h"
#include "rules/text_lines.h"

namespace velmora::testing {

namespace {

using Cleaned = OrRefusal<CleanedBytes>;

Cleaned clean_and_encode(std::string_view text, const std::string& encoding, const CleanupSettings& settings,
                         std::size_t expected_size)
{
    TextEncoder encoder(encoding, expected_size);
    std::string scratch;
    // Each line put out ends in CR LF, whatever ended it in the input.
    CleanupStream stream([&](std::string_view prefix, std::string_view rest) {
        encoder.append(prefix);
        encoder.append(rest);
        encoder.append("\r\n");
    });
    for_each_line(text, [&](std::string_view line) {
        stream.add(prepare_line_view(line, *settings.substitutions, scratch));
    });
    // The stream is finished before the encoder, so that whatever it puts out at its end is still
    // encoded.
    stream.finish();
    OrRefusal<ByteBuffer> bytes = encoder.finish();
    if (auto* refusal = std::get_if<Refusal>(&bytes)) return *refusal;
    return CleanedBytes{encoding, std::get<ByteBuffer>(std::move(bytes)), {encoding}};
}

// One reading, checked and cleaned as a whole.
Cleaned clean_one(std::string_view bytes, const std::string& encoding, std::optional<ByteBuffer> text, bool known_exact,
                  bool guards, const CleanupSettings& settings)
{
    const std::string_view body = bytes.substr(reading_form(encoding, bytes).mark.size());
    // An empty file, or one that is only its mark, comes back as it stands. This precedes the
    // codec check, so such a file is not refused for a missing codec.
    if (body.empty()) return CleanedBytes{encoding, ByteBuffer(bytes), {encoding}};
    if (std::optional<Refusal> missing = missing_codec(encoding)) return *missing;
    if (!text) {
        DecodedText decoded = try_decode_text(bytes, encoding, LocateFailure::yes);
        if (decoded.failure) return *decoded.failure;
        if (!decoded.text) return Refusal::at(Refusal::Why::undecodable, encoding, decoded.first_undecodable);
        text = std::move(decoded.text);
    }
    const std::string codec_name = reading_form(encoding, {}).codec_name;
    // UTF-8, ASCII, UTF-16 and UTF-32 skip both the round trip and the guards.
    if (!is_utf16_or_utf32(encoding) && !names_utf8(codec_name) && !names_ascii(codec_name)) {
        if (!known_exact) {
            // Bytes can decode and yet not come back, as when two byte sequences stand for one
            // character. Rewriting them would alter text that no rule touched.
            if (const auto parted = first_round_trip_difference(*text, body, encoding)) {
                return Refusal::at(Refusal::Why::not_exact, encoding, *parted);
            }
        }
        // Without a single-byte table, as for a double-byte encoding, neither guard runs. A cut
        // character is reported ahead of a substitution, even one that stands earlier in the file.
        if (const std::optional<SingleByteTable> table = guards ? single_byte_table(encoding) : std::nullopt) {
            if (const auto at = first_cut_character(body, *table)) {
                return Refusal::at(Refusal::Why::cut_character, encoding, *at);
            }
            if (const auto at = first_substitution_inside_character(body, *settings.substitutions)) {
                return Refusal::at(Refusal::Why::substitution_inside, encoding, *at);
            }
        }
    }
    return clean_and_encode(*text, encoding, settings, bytes.size());
}

// Needs at least one reading, as the search below starts at the second result; the callers pass
// two or more. A refusal of one reading refuses the file.
Cleaned clean_agreeing(std::string_view bytes, const std::vector<std::string>& readings,
                       std::vector<std::optional<ByteBuffer>> texts, const CleanupSettings& settings)
{
    texts.resize(readings.size());
    std::vector<ByteBuffer> results;
    for (std::size_t i = 0; i < readings.size(); ++i) {
        Cleaned cleaned = clean_one(bytes, readings[i], std::move(texts[i]), true, false, settings);
        if (auto* refusal = std::get_if<Refusal>(&cleaned)) return *refusal;
        results.push_back(std::get<CleanedBytes>(std::move(cleaned)).bytes);
    }
    // The cleaned bytes are compared, not the texts: readings that decode differently still agree
    // if they lead to the same file.
    const auto parted = std::find_if(results.begin() + 1, results.end(),
                                     [&](const ByteBuffer& result) { return result != results.front(); });
    if (parted == results.end()) return CleanedBytes{readings.front(), std::move(results.front()), readings};
    // Reached only on disagreement. With a deciding code page of 950, the first reading whose
    // double-byte code page is 950 wins and is named alone; 0 decides nothing.
    for (std::size_t i = 0; i < readings.size(); ++i) {
        if (settings.deciding_code_page != 0 && double_byte_code_page(readings[i]) == settings.deciding_code_page) {
            return CleanedBytes{readings[i], std::move(results[i]), {readings[i]}, true};
        }
    }
    const auto at = std::mismatch(results.front().begin(), results.front().end(), parted->begin(), parted->end()).first;
    Refusal refusal = Refusal::at(Refusal::Why::readings_disagree, readings.front(), 0);
    refusal.line = 1 + static_cast<std::size_t>(std::count(results.front().begin(), at, '\n'));
    refusal.readings = readings;
    refusal.second = readings[static_cast<std::size_t>(parted - results.begin())];
    return refusal;
}

void as_system_default(Cleaned& cleaned)
{
    if (auto* refusal = std::get_if<Refusal>(&cleaned)) refusal->system_default = true;
}

}  // namespace

Cleaned clean_as_whole_text(std::string_view bytes, const CleanupSettings& settings)
{
    OrRefusal<ReadingChoice> chosen = choose_reading(bytes);
    if (auto* refusal = std::get_if<Refusal>(&chosen)) return *refusal;
    ReadingChoice choice = std::get<ReadingChoice>(std::move(chosen));
    // Readings without a decoded text get an empty entry, so indexing and front() below stay in
    // range.
    choice.texts.resize(choice.readings.size());
    if (choice.unread_guess) {
        Cleaned cleaned = clean_one(bytes, choice.encoding(), std::nullopt, false, true, settings);
        // Only bytes that do not decode lead on to other readings; success or a refusal for
        // another reason is final. The new choice then takes the same routes below as a first one.
        const auto* refusal = std::get_if<Refusal>(&cleaned);
        if (!refusal || refusal->why != Refusal::Why::undecodable) return cleaned;
        choice = readings_instead_of(bytes, choice.encoding());
        choice.texts.resize(choice.readings.size());
    }
    if (choice.candidates) {
        std::vector<std::string> found;
        std::vector<std::optional<ByteBuffer>> texts;
        for (std::size_t i = 0; i < choice.readings.size(); ++i) {
            std::optional<ByteBuffer> text = std::move(choice.texts[i]);
            if (!text) {
                // A Refusal ends the search, an empty result drops this candidate, and a text
                // keeps it.
                OrRefusal<std::optional<ByteBuffer>> exact = exact_reading(bytes, choice.readings[i]);
                if (auto* refusal = std::get_if<Refusal>(&exact)) return *refusal;
                text = std::get<std::optional<ByteBuffer>>(std::move(exact));
            }
            if (!text) continue;
            found.push_back(choice.readings[i]);
            texts.push_back(std::move(text));
        }
        if (found.size() == 1) return clean_one(bytes, found.front(), std::move(texts.front()), true, true, settings);
        if (found.size() > 1) return clean_agreeing(bytes, found, std::move(texts), settings);
        // No candidate fits, so the fallback reading is decoded and checked from the start, round
        // trip included.
        Cleaned otherwise = clean_one(bytes, choice.otherwise, std::nullopt, false, true, settings);
        if (choice.system_fallback) as_system_default(otherwise);
        return otherwise;
    }
    if (choice.readings.size() > 1) return clean_agreeing(bytes, choice.readings, std::move(choice.texts), settings);
    // The round trip is skipped only when the choice already establishes that the text is UTF-8 or
    // gives back the bytes.
    Cleaned cleaned = clean_one(bytes, choice.encoding(), std::move(choice.texts.front()),
                                choice.utf8_text || choice.texts_give_back_bytes, true, settings);
    if (choice.system_fallback) as_system_default(cleaned);
    return cleaned;
}

}  // namespace velmora::testing
