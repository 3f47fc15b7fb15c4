#include "file_cleaning.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

#include "rules/cleanup_stream.h"
#include "encodings/deciding_code_page.h"
#include "encodings/encoding_choice.h"
#include "encodings/encoding_names.h"
#include "failure_messages.h"
#include "rules/line_rules.h"
#include "encodings/line_reader.h"
#include "encodings/lossless_checks.h"
#include "rules/substitution_table.h"
#include "encodings/text_checks.h"
#include "encodings/text_codec.h"
#include "rules/text_lines.h"

namespace velmora {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Prepares each line, runs the clean-up pass as the lines go by and encodes
// the cleaned lines, each followed by CR LF, in one walk over the text.
ByteBuffer clean_and_encode(std::string_view text, const std::string& encoding, const std::filesystem::path& file,
                            std::size_t expected_size)
{
    TextEncoder encoder(encoding, file, expected_size);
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
    return {encoding, clean_and_encode(text, encoding, file, bytes.size()), {encoding}};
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
        results.push_back(clean_and_encode(choice.texts[i], readings[i], file, bytes.size()));
        choice.texts[i] = ByteBuffer();  // one text at a time beside the results
    }
    const auto parted = std::find_if(results.begin() + 1, results.end(),
                                     [&](const ByteBuffer& result) { return result != results.front(); });
    if (parted == results.end()) return {readings.front(), std::move(results.front()), readings};

    // Windows programs read a file without a mark in the ANSI code page: where
    // it is one of the readings, what the user's own programs see decides.
    if (const unsigned system = deciding_code_page()) {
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

// ---- A line at a time, in the file's own bytes -------------------------

std::size_t offset_in(std::string_view bytes, std::string_view part)
{
    return static_cast<std::size_t>(part.data() - bytes.data());
}

// What the walk found that forbids writing, by its offset in the file.
struct WalkRefusal {
    enum class Why { undecodable, not_exact, cut_character, substitution_inside } why;
    std::size_t offset;
};

// One reading as the walk goes: its codec, the current line's text, and
// the clean-up pass writing the cleaned lines in its encoding to `target`.
class ReadingWalk {
public:
    ReadingWalk(const std::string& encoding, ByteBuffer& target, const std::filesystem::path& file)
        : encoding_(encoding), file_(file), reader_(encoding, file), target_(&target),
          stream_([this](std::string_view prefix, std::string_view rest) { write(prefix, rest); })
    {
    }

    const std::string& encoding() const { return encoding_; }
    CleanupStream<std::function<void(std::string_view, std::string_view)>>& stream() { return stream_; }

    /// Decodes a line; the offset in it of the first byte that does not decode.
    std::optional<std::size_t> decode(std::string_view line) { return reader_.decode(line); }

    /// Where the decoded line, encoded again, first parts from its bytes.
    std::optional<std::size_t> round_trip_difference(std::string_view line)
    {
        return reader_.round_trip_difference(line);
    }

    /// Cleans a line of ASCII bytes, which is its own text.
    void add_ascii(std::string_view line)
    {
        line_ = {};
        stream_.add(prepare_line_view(line, scratch_));
    }

    /// Cleans the line just decoded, whose bytes are `line`.
    void add_decoded(std::string_view line)
    {
        const std::string_view text = reader_.text();
        const std::string_view prepared = prepare_line_view(text, scratch_);
        // What the rules left as it was is written as the bytes it was read
        // from: the whole line, or all but trailing ASCII white space, each
        // character of which is a byte of its own at the line's end.
        const std::string_view cut = text.substr(prepared.size());
        const bool kept = prepared.data() == text.data() && first_non_ascii(cut) == cut.size();
        line_ = kept ? line.substr(0, line.size() - cut.size()) : std::string_view();
        prepared_size_ = prepared.size();
        text_line_ = true;
        stream_.add(prepared);
        text_line_ = false;
    }

private:
    void write(std::string_view prefix, std::string_view rest)
    {
        ByteBuffer& out = *target_;
        out.append(prefix);  // the page separator is ASCII
        if (!text_line_ || rest.empty()) {
            out.append(rest);
        } else if (!line_.empty()) {
            // The marker before `rest` is ASCII: as many bytes as characters.
            out.append(line_.substr(prepared_size_ - rest.size()));
        } else if (const std::optional<char32_t> rejected = reader_.encode(rest, out)) {
            throw unencodable(file_, encoding_, *rejected);
        }
        out.append(kLineEnd);
    }

    std::string encoding_;
    std::filesystem::path file_;
    LineReader reader_;
    ByteBuffer* target_;
    std::string scratch_;
    std::string_view line_;   // the bytes of a decoded line the rules left as it was, once trimmed
    std::size_t prepared_size_ = 0;
    bool text_line_ = false;  // the stream is writing a decoded line
    CleanupStream<std::function<void(std::string_view, std::string_view)>> stream_;
};

// One reading, line by line: lines of ASCII bytes are cleaned as they stand,
// every other line is decoded, checked to encode back to exactly its bytes
// (unless that is known) and cleaned through its text. Refusals come in the
// order the whole text would meet them: a byte that does not decode
// anywhere, then a line that does not come back, then the guards.
std::variant<CleanedBytes, WalkRefusal> walk_one_reading(std::string_view bytes, const std::string& encoding,
                                                         bool known_exact, const std::filesystem::path& file)
{
    const std::string_view body = bytes.substr(reading_form(encoding, bytes).mark.size());
    // A file that is only a byte-order mark holds no lines: nothing to clean.
    if (body.empty()) return CleanedBytes{encoding, ByteBuffer(bytes), {encoding}};

    // UTF-8 and ASCII need no guard: text in them that is not their own
    // text does not decode.
    const std::string codec_name = reading_form(encoding, {}).codec_name;
    const bool own_text = names_utf8(codec_name) || names_ascii(codec_name);
    std::optional<WalkRefusal> guard;
    if (const std::optional<SingleByteTable> table =
            own_text ? std::nullopt : single_byte_table(encoding, file)) {
        if (const auto at = first_cut_character(body, *table)) {
            guard = WalkRefusal{WalkRefusal::Why::cut_character, *at};
        } else if (const auto inside = first_substitution_inside_character(body, build_substitutions())) {
            guard = WalkRefusal{WalkRefusal::Why::substitution_inside, *inside};
        }
    }
    ByteBuffer out;
    if (!guard) {
        reserve_for(out, bytes.size());
        out.append(writing_form(encoding).mark);
    }
    ReadingWalk reading(encoding, out, file);
    std::optional<WalkRefusal> not_exact;
    std::optional<WalkRefusal> undecodable_line;
    HighByteLines high(body);
    for_each_line(body, [&](std::string_view line) {
        if (undecodable_line) return;
        const bool writing = !guard && !not_exact;
        if (!high.holds_high_byte(line)) {
            if (writing) reading.add_ascii(line);
            return;
        }
        if (const std::optional<std::size_t> bad = reading.decode(line)) {
            undecodable_line = WalkRefusal{WalkRefusal::Why::undecodable, offset_in(bytes, line) + *bad};
            return;
        }
        if (not_exact) return;  // only a byte that does not decode can still come first
        if (!known_exact) {
            if (const std::optional<std::size_t> parted = reading.round_trip_difference(line)) {
                not_exact = WalkRefusal{WalkRefusal::Why::not_exact, offset_in(body, line) + *parted};
                return;
            }
        }
        if (writing) reading.add_decoded(line);
    });
    if (undecodable_line) return *undecodable_line;
    if (not_exact) return *not_exact;
    if (guard) return *guard;
    reading.stream().finish();
    return CleanedBytes{encoding, std::move(out), {encoding}};
}

[[noreturn]] void refuse(const WalkRefusal& refusal, std::string_view shown, const std::filesystem::path& file)
{
    switch (refusal.why) {
    case WalkRefusal::Why::undecodable:
        throw undecodable(file, shown, refusal.offset);
    case WalkRefusal::Why::not_exact:
        throw not_written_back_exactly(file, shown, refusal.offset);
    case WalkRefusal::Why::cut_character:
        throw uncertain_single_byte_encoding(file, shown, refusal.offset);
    case WalkRefusal::Why::substitution_inside:
        break;
    }
    throw uncertain_substitution(file, shown, refusal.offset);
}

CleanedBytes clean_one_reading_by_lines(std::string_view bytes, const std::string& encoding, bool known_exact,
                                        std::string_view shown, const std::filesystem::path& file)
{
    auto walked = walk_one_reading(bytes, encoding, known_exact, file);
    if (auto* refusal = std::get_if<WalkRefusal>(&walked)) refuse(*refusal, shown, file);
    return std::get<CleanedBytes>(std::move(walked));
}

// The candidates that read every line holding a byte outside ASCII exactly.
std::vector<std::string> readings_of_every_line(std::string_view bytes, std::vector<std::string> candidates,
                                                const std::filesystem::path& file)
{
    std::vector<std::unique_ptr<ReadingWalk>> walks;
    ByteBuffer unused;
    for (const std::string& encoding : candidates) walks.push_back(std::make_unique<ReadingWalk>(encoding, unused, file));
    for_each_line_with_high_byte(bytes, [&](std::string_view line) {
        if (walks.empty()) return;
        std::erase_if(walks, [&](const std::unique_ptr<ReadingWalk>& walk) {
            return walk->decode(line) || walk->round_trip_difference(line);
        });
    });
    std::vector<std::string> found;
    for (const auto& walk : walks) found.push_back(walk->encoding());
    return found;
}

// Several readings that each read the bytes exactly, line by line: the
// first writes the output, and every other's cleaned lines are compared with
// it as they come. While all of them stand at the same point of the output
// in the same state of the pass, a line of ASCII bytes, which reads alike in
// all, is cleaned once.
CleanedBytes clean_in_agreeing_readings_by_lines(std::string_view bytes, std::vector<std::string> readings,
                                                 const std::filesystem::path& file)
{
    // Windows programs read a file without a mark in the ANSI code page: where
    // it is one of the readings, what the user's own programs see decides, so
    // its output is the one written.
    const std::vector<std::string> listed = readings;
    bool system_decides = false;
    if (const unsigned system = deciding_code_page()) {
        const auto own = std::find_if(readings.begin(), readings.end(), [&](const std::string& reading) {
            return double_byte_code_page(reading) == system;
        });
        system_decides = own != readings.end();
        if (system_decides) std::rotate(readings.begin(), own, own + 1);
    }

    ByteBuffer out;
    reserve_for(out, bytes.size());
    std::vector<ByteBuffer> pending(readings.size());
    std::vector<std::unique_ptr<ReadingWalk>> walks;
    for (std::size_t i = 0; i < readings.size(); ++i) {
        walks.push_back(std::make_unique<ReadingWalk>(readings[i], i == 0 ? out : pending[i], file));
    }
    std::vector<std::size_t> compared(readings.size(), 0);  // how much of `out` each has matched
    std::vector<std::optional<std::size_t>> parted(readings.size());

    const auto in_step = [&] {
        for (std::size_t i = 1; i < walks.size(); ++i) {
            if (parted[i]) continue;
            if (!pending[i].empty() || compared[i] != out.size() ||
                walks[i]->stream().state() != walks[0]->stream().state()) {
                return false;
            }
        }
        return true;
    };
    const auto compare = [&](bool at_end) {
        for (std::size_t i = 1; i < walks.size(); ++i) {
            if (parted[i]) continue;
            const std::size_t count = std::min(pending[i].size(), out.size() - compared[i]);
            const auto ours = out.begin() + static_cast<std::ptrdiff_t>(compared[i]);
            const auto mismatch = std::mismatch(ours, ours + static_cast<std::ptrdiff_t>(count), pending[i].begin());
            const std::size_t matched = static_cast<std::size_t>(mismatch.first - ours);
            compared[i] += matched;
            pending[i].erase(0, matched);
            if (matched != count || (at_end && (!pending[i].empty() || compared[i] != out.size()))) {
                parted[i] = compared[i];
                pending[i] = ByteBuffer();
            }
        }
    };
    HighByteLines high(bytes);
    for_each_line(bytes, [&](std::string_view line) {
        if (!high.holds_high_byte(line)) {
            if (in_step()) {
                walks[0]->add_ascii(line);
                for (std::size_t i = 1; i < walks.size(); ++i) {
                    if (parted[i]) continue;
                    walks[i]->stream().set_state(walks[0]->stream().state());
                    compared[i] = out.size();
                }
                return;
            }
            for (std::size_t i = 0; i < walks.size(); ++i) {
                if (!parted[i]) walks[i]->add_ascii(line);
            }
        } else {
            for (std::size_t i = 0; i < walks.size(); ++i) {
                if (parted[i]) continue;
                // Every reading was found to read every such line exactly.
                if (walks[i]->decode(line)) throw undecodable(file, readings[i], offset_in(bytes, line));
                walks[i]->add_decoded(line);
            }
        }
        compare(false);
    });
    for (std::size_t i = 0; i < walks.size(); ++i) {
        if (!parted[i]) walks[i]->stream().finish();
    }
    compare(true);

    const auto first_parted = std::find_if(parted.begin(), parted.end(), [](const auto& at) { return at.has_value(); });
    if (first_parted == parted.end()) return {listed.front(), std::move(out), listed};
    if (system_decides) return {readings.front(), std::move(out), {readings.front()}, true};
    const std::size_t at = **first_parted;
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    throw readings_disagree(file, listed, listed.front(),
                            readings[static_cast<std::size_t>(first_parted - parted.begin())], line);
}

CleanedBytes clean_line_by_line(std::string_view bytes, ReadingChoice choice, const std::filesystem::path& file)
{
    if (choice.unread_guess) {
        auto walked = walk_one_reading(bytes, choice.encoding(), false, file);
        if (auto* cleaned = std::get_if<CleanedBytes>(&walked)) return std::move(*cleaned);
        const WalkRefusal refusal = std::get<WalkRefusal>(walked);
        if (refusal.why != WalkRefusal::Why::undecodable) refuse(refusal, choice.encoding(), file);
        // The detector named what the bytes cannot be: its guess tells nothing.
        choice = readings_instead_of(bytes, choice.encoding());
    }
    const std::vector<std::string> found = readings_of_every_line(bytes, choice.readings, file);
    if (found.size() == 1) return clean_one_reading_by_lines(bytes, found.front(), true, found.front(), file);
    if (found.size() > 1) return clean_in_agreeing_readings_by_lines(bytes, found, file);

    // No reading is left: the one that stands in reports why it cannot read the file.
    const std::string shown = choice.system_fallback ? system_encoding_shown(choice.otherwise) : choice.otherwise;
    if (is_ascii_compatible(choice.otherwise)) {
        return clean_one_reading_by_lines(bytes, choice.otherwise, false, shown, file);
    }
    ReadingChoice otherwise;
    otherwise.readings.push_back(choice.otherwise);
    otherwise.system_fallback = choice.system_fallback;
    return clean_in_one_reading(bytes, std::move(otherwise), file);
}

}  // namespace

CleanedBytes clean_file_bytes(std::string_view bytes, const std::filesystem::path& file)
{
    ReadingChoice fCode = choose_reading(bytes, file, ReadingPath::line_by_line);
    if (fCode.line_by_line) return clean_line_by_line(bytes, std::move(fCode), file);
    if (fCode.readings.size() == 1) return clean_in_one_reading(bytes, std::move(fCode), file);
    return clean_in_agreeing_readings(bytes, std::move(fCode), file);
}

CleanedBytes clean_file_bytes_as_whole_text(std::string_view bytes, const std::filesystem::path& file)
{
    ReadingChoice fCode = choose_reading(bytes, file, ReadingPath::whole_text);
    if (fCode.readings.size() == 1) return clean_in_one_reading(bytes, std::move(fCode), file);
    return clean_in_agreeing_readings(bytes, std::move(fCode), file);
}

}  // namespace velmora
