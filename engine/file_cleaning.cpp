#include "file_cleaning.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "change_counting.h"
#include "encodings/deciding_code_page.h"
#include "encodings/encoding_choice.h"
#include "encodings/encoding_names.h"
#include "encodings/line_reader.h"
#include "encodings/lossless_checks.h"
#include "encodings/text_checks.h"
#include "encodings/text_codec.h"
#include "rules/cleanup_stream.h"
#include "rules/line_rules.h"
#include "rules/text_lines.h"

namespace velmora {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

std::size_t offset_in(std::string_view bytes, std::string_view part)
{
    return static_cast<std::size_t>(part.data() - bytes.data());
}

// The text a reading gives the bytes, where choosing found it already.
using KnownText = std::optional<ByteBuffer>;

// One reading as the walk goes: the clean-up pass over its lines, writing
// the cleaned lines in its encoding to `target`. A reading in an
// ASCII-compatible encoding takes the file's lines in its bytes: lines of
// ASCII bytes (or of UTF-8) are their own text, any other is decoded, and
// what the rules left of it is written as the bytes it was read from. Any
// other reading takes the lines of its decoded text, and its encoder writes
// them all, shift states running across lines as in the file. The walk whose
// output is written counts what the rules change.
class ReadingWalk {
public:
    enum class Counting { no, yes };

    ReadingWalk(const std::string& encoding, ByteBuffer& target, const SubstitutionTable& substitutions,
                std::size_t expected_size, Counting counting)
        : encoding_(encoding), substitutions_(&substitutions), target_(&target),
          stream_([this](std::string_view prefix, std::string_view rest) { write(prefix, rest); })
    {
        counting_ = counting == Counting::yes;
        if (is_ascii_compatible(encoding)) {
            reader_.emplace(encoding);
            target.append(writing_form(encoding).mark);
        } else {
            encoder_ = std::make_unique<TextEncoder>(encoding, expected_size);
        }
    }

    const std::string& encoding() const { return encoding_; }
    CleanupStream<std::function<void(std::string_view, std::string_view)>>& stream() { return stream_; }

    /// Why the reading cannot be written, once that is known.
    const std::optional<Refusal>& failure() const { return failure_; }

    /// Decodes a line of bytes; the offset in it of the first byte that does not decode.
    std::optional<std::size_t> decode(std::string_view line)
    {
        const std::optional<std::size_t> bad = reader_->decode(line);
        if (bad) take_reader_failure();
        return bad;
    }

    /// Where the line just decoded, encoded again, first parts from its bytes.
    std::optional<std::size_t> round_trip_difference(std::string_view line)
    {
        const std::optional<std::size_t> parted = reader_->round_trip_difference(line);
        if (parted) take_reader_failure();
        return parted;
    }

    /// Cleans a line that is its own text: ASCII bytes, a line of UTF-8, or
    /// a line of decoded text. Inlined into the line walks: for short lines
    /// a call each costs a good part of the walk.
    [[gnu::always_inline]] void add_text(std::string_view line, bool ends_in_crlf)
    {
        line_ = {};
        stream_.add(prepare(line, ends_in_crlf));
    }

    /// Cleans the line of bytes just decoded.
    void add_decoded(std::string_view line, bool ends_in_crlf)
    {
        const std::string_view text = reader_->text();
        const std::string_view prepared = prepare(text, ends_in_crlf);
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

    /// Ends the pass and, for a reading of decoded text, hands over what its encoder made.
    void finish()
    {
        stream_.finish();
        if (counting_) counter_.finish();
        if (!encoder_ || failure_) return;
        OrRefusal<ByteBuffer> encoded = encoder_->finish();
        if (auto* refusal = std::get_if<Refusal>(&encoded)) {
            failure_ = std::move(*refusal);
        } else if (target_->empty()) {
            *target_ = std::get<ByteBuffer>(std::move(encoded));  // one copy of the output in memory, not two
        } else {
            target_->append(std::get<ByteBuffer>(encoded));
        }
    }

    /// What the rules changed, once finished; nothing was counted unless asked for.
    ChangeReport take_changes() { return counting_ ? counter_.take() : ChangeReport(); }

private:
    // Line preparation, counted where this walk counts.
    [[gnu::always_inline]] std::string_view prepare(std::string_view line, bool ends_in_crlf)
    {
        const std::string_view trimmed = without_trailing_white_space(line);
        const std::string_view prepared =
            trimmed.empty() ? trimmed : apply_substitutions(trimmed, *substitutions_, scratch_, counter_.replaced());
        if (counting_) counter_.read(line, trimmed, prepared, ends_in_crlf);
        return prepared;
    }

    void write(std::string_view prefix, std::string_view rest)
    {
        if (counting_) counter_.wrote(prefix, rest);
        if (failure_) return;
        if (encoder_) {
            if (!prefix.empty()) encoder_->append(prefix);
            encoder_->append(rest);
            encoder_->append(kLineEnd);
            return;
        }
        ByteBuffer& out = *target_;
        out.append(prefix);  // the page separator is ASCII
        if (!text_line_ || rest.empty()) {
            out.append(rest);
        } else if (!line_.empty()) {
            // The marker before `rest` is ASCII: as many bytes as characters.
            out.append(line_.substr(prepared_size_ - rest.size()));
        } else if (const std::optional<char32_t> rejected = reader_->encode(rest, out)) {
            failure_ = reader_->failure() ? *reader_->failure()
                                          : Refusal::unencodable_character(encoding_, *rejected);
            return;
        }
        out.append(kLineEnd);
    }

    // The system's converter failing is what the reader reported, when it did.
    void take_reader_failure()
    {
        if (reader_->failure() && !failure_) failure_ = *reader_->failure();
    }

    std::string encoding_;
    const SubstitutionTable* substitutions_;
    std::optional<LineReader> reader_;     // a reading whose lines are split in bytes
    std::unique_ptr<TextEncoder> encoder_;  // a reading whose lines are split in decoded text
    ByteBuffer* target_;
    std::string scratch_;
    std::string_view line_;   // the bytes of a decoded line the rules left as it was, once trimmed
    std::size_t prepared_size_ = 0;
    bool text_line_ = false;  // the stream is writing a decoded line
    std::optional<Refusal> failure_;
    bool counting_ = false;
    ChangeCounter counter_;
    CleanupStream<std::function<void(std::string_view, std::string_view)>> stream_;
};

// What one reading is asked to do besides cleaning.
struct ReadingChecks {
    bool known_exact = false;  // its text is known to encode back to exactly the bytes
    bool guards = true;        // it stands alone: a single-byte page is guarded against a multi-byte file
};
constexpr ReadingChecks kUnknown{false, true};
constexpr ReadingChecks kKnownExact{true, true};
constexpr ReadingChecks kKnownExactAmongOthers{true, false};

// The guards for a single-byte code page: the first place where the file
// must be refused, in the order the user is told of them.
std::optional<Refusal> guard_single_byte(std::string_view body, const std::string& encoding,
                                         const SubstitutionTable& substitutions)
{
    const std::optional<SingleByteTable> table = single_byte_table(encoding);
    if (!table) return std::nullopt;
    if (const auto at = first_cut_character(body, *table)) {
        return Refusal::at(Refusal::Why::cut_character, encoding, *at);
    }
    if (const auto inside = first_substitution_inside_character(body, substitutions)) {
        return Refusal::at(Refusal::Why::substitution_inside, encoding, *inside);
    }
    return std::nullopt;
}

// One reading through the lines of its bytes: every line holding a byte
// outside ASCII is decoded and, unless that is known, checked to encode back
// to exactly its bytes. Refusals come in the order the whole text would
// meet them: a byte that does not decode anywhere, then a line that does not
// come back, then the guards.
OrRefusal<CleanedBytes> walk_lines_in_bytes(std::string_view bytes, std::string_view body, const std::string& encoding,
                                            ReadingChecks checks, const CleanupSettings& settings)
{
    // UTF-8 and ASCII need no guard: text in them that is not their own
    // text does not decode.
    const std::string codec_name = reading_form(encoding, {}).codec_name;
    const bool own_text = names_utf8(codec_name) || names_ascii(codec_name);
    std::optional<Refusal> guard;
    if (checks.guards && !own_text) guard = guard_single_byte(body, encoding, *settings.substitutions);

    ByteBuffer out;
    if (!guard) reserve_for(out, bytes.size());
    ReadingWalk reading(encoding, out, *settings.substitutions, bytes.size(), ReadingWalk::Counting::yes);
    // Known to be valid UTF-8 or ASCII: every line is its own text.
    if (own_text && checks.known_exact) {
        LineCursor lines(body);
        while (const std::optional<std::string_view> line = lines.next()) reading.add_text(*line, lines.ended_by_crlf());
        reading.finish();
        return CleanedBytes{encoding, std::move(out), {encoding}, false, reading.take_changes()};
    }

    std::optional<Refusal> not_exact;
    std::optional<Refusal> stop;  // a byte that does not decode, or a failure of the codec
    HighByteLines high(body);
    LineCursor lines(body);
    while (const std::optional<std::string_view> line = lines.next()) {
        const bool writing = !guard && !not_exact;
        if (!high.holds_high_byte(*line)) {
            if (writing) reading.add_text(*line, lines.ended_by_crlf());
        } else if (const std::optional<std::size_t> bad = reading.decode(*line)) {
            stop = reading.failure() ? *reading.failure()
                                     : Refusal::at(Refusal::Why::undecodable, encoding, offset_in(bytes, *line) + *bad);
            break;
        } else if (not_exact) {
            continue;  // only a byte that does not decode can still come first
        } else if (const auto parted = checks.known_exact ? std::nullopt : reading.round_trip_difference(*line)) {
            if (reading.failure()) return *reading.failure();
            not_exact = Refusal::at(Refusal::Why::not_exact, encoding, offset_in(body, *line) + *parted);
        } else if (writing) {
            reading.add_decoded(*line, lines.ended_by_crlf());
        }
        if (writing && reading.failure()) return *reading.failure();
    }
    if (stop) return *stop;
    if (not_exact) return *not_exact;
    if (guard) return *guard;
    reading.finish();
    if (reading.failure()) return *reading.failure();
    return CleanedBytes{encoding, std::move(out), {encoding}, false, reading.take_changes()};
}

// One reading through the lines of its decoded text, checked first as a
// whole: every byte decodes, the text gives the bytes back exactly, and a
// single-byte page is guarded.
OrRefusal<CleanedBytes> walk_lines_in_text(std::string_view bytes, std::string_view body, const std::string& encoding,
                                           KnownText text, ReadingChecks checks, const CleanupSettings& settings)
{
    if (!text) {
        DecodedText decoded = try_decode_text(bytes, encoding, LocateFailure::yes);
        if (decoded.failure) return *std::move(decoded.failure);
        if (!decoded.text) return Refusal::at(Refusal::Why::undecodable, encoding, decoded.first_undecodable);
        text = std::move(decoded.text);
    }
    // UTF-16 and UTF-32 are one-to-one: their text always gives the bytes back.
    if (!is_utf16_or_utf32(encoding)) {
        if (!checks.known_exact) {
            if (const auto parted = first_round_trip_difference(*text, body, encoding)) {
                return Refusal::at(Refusal::Why::not_exact, encoding, *parted);
            }
        }
        if (checks.guards) {
            std::optional<Refusal> guard = guard_single_byte(body, encoding, *settings.substitutions);
            if (guard) return *guard;
        }
    }
    ByteBuffer out;
    ReadingWalk reading(encoding, out, *settings.substitutions, bytes.size(), ReadingWalk::Counting::yes);
    LineCursor lines{std::string_view(*text)};
    while (const std::optional<std::string_view> line = lines.next()) reading.add_text(*line, lines.ended_by_crlf());
    *text = ByteBuffer();  // the text goes before the encoded bytes come; nothing counted refers to it
    reading.finish();
    if (reading.failure()) return *reading.failure();
    ChangeReport changes = reading.take_changes();
    changes.byte_order_turned = reading_form(encoding, bytes).codec_name != writing_form(encoding).codec_name;
    return CleanedBytes{encoding, std::move(out), {encoding}, false, std::move(changes)};
}

// Marks a refusal as one of the system's encoding, standing in for a detector with no guess.
void as_system_default(OrRefusal<CleanedBytes>& cleaned)
{
    if (auto* refusal = std::get_if<Refusal>(&cleaned)) refusal->system_default = true;
}

// One reading on its own.
OrRefusal<CleanedBytes> clean_in_one_reading(std::string_view bytes, const std::string& encoding, KnownText text,
                                             ReadingChecks checks, const CleanupSettings& settings)
{
    const std::string_view body = bytes.substr(reading_form(encoding, bytes).mark.size());
    // A file that is only a byte-order mark holds no lines: nothing to clean.
    if (body.empty()) return CleanedBytes{encoding, ByteBuffer(bytes), {encoding}};
    if (std::optional<Refusal> missing = missing_codec(encoding)) return *std::move(missing);
    if (is_ascii_compatible(encoding)) return walk_lines_in_bytes(bytes, body, encoding, checks, settings);
    return walk_lines_in_text(bytes, body, encoding, std::move(text), checks, settings);
}

// Several readings that each read the bytes exactly. The first writes the
// output; every other's cleaned bytes are compared with it as they come,
// and where one parts, at which offset of the output.
class Agreement {
public:
    Agreement(std::vector<std::string> readings, std::size_t expected_size)
        : readings_(std::move(readings)), pending_(readings_.size()), compared_(readings_.size(), 0),
          parted_(readings_.size())
    {
        reserve_for(out_, expected_size);
    }

    const std::vector<std::string>& readings() const { return readings_; }
    ByteBuffer& out() { return out_; }
    /// What the first reading's rules changed, in the output.
    ChangeReport& changes() { return changes_; }
    ByteBuffer& pending(std::size_t i) { return pending_[i]; }
    bool parted(std::size_t i) const { return parted_[i].has_value(); }
    /// Reading i stands where the first does, with nothing of its own to compare.
    bool caught_up(std::size_t i) const { return pending_[i].empty() && compared_[i] == out_.size(); }
    void catch_up(std::size_t i) { compared_[i] = out_.size(); }

    /// Compares what reading i has written since with the first's output;
    /// at the end, what is left over on either side parts them too.
    void compare(std::size_t i, bool at_end)
    {
        if (parted_[i]) return;
        ByteBuffer& pending = pending_[i];
        const std::size_t count = std::min(pending.size(), out_.size() - compared_[i]);
        const auto ours = out_.begin() + static_cast<std::ptrdiff_t>(compared_[i]);
        const auto mismatch = std::mismatch(ours, ours + static_cast<std::ptrdiff_t>(count), pending.begin());
        const std::size_t matched = static_cast<std::size_t>(mismatch.first - ours);
        compared_[i] += matched;
        pending.erase(0, matched);
        if (matched != count || (at_end && !caught_up(i))) {
            parted_[i] = compared_[i];
            pending = ByteBuffer();
        }
    }

    /// The first reading that parted, and the line of the output (from 1) where.
    std::optional<std::pair<std::size_t, std::size_t>> first_parting() const
    {
        const auto first = std::find_if(parted_.begin(), parted_.end(), [](const auto& at) { return at.has_value(); });
        if (first == parted_.end()) return std::nullopt;
        const auto end = out_.begin() + static_cast<std::ptrdiff_t>(**first);
        const auto line = 1 + static_cast<std::size_t>(std::count(out_.begin(), end, '\n'));
        return std::pair{static_cast<std::size_t>(first - parted_.begin()), line};
    }

private:
    std::vector<std::string> readings_;
    ByteBuffer out_;
    ChangeReport changes_;
    std::vector<ByteBuffer> pending_;
    std::vector<std::size_t> compared_;             // how much of the output each has matched
    std::vector<std::optional<std::size_t>> parted_;
};

// The readings split in bytes (`group`, the first reading among them) go
// through the file's lines together. While all of them stand at the same
// point of the output in the same state of the pass, a line of ASCII bytes,
// which reads alike in all, is cleaned once.
std::optional<Refusal> walk_together(std::string_view bytes, Agreement& agreement,
                                     const std::vector<std::size_t>& group, const CleanupSettings& settings)
{
    std::vector<std::unique_ptr<ReadingWalk>> walks;
    for (const std::size_t i : group) {
        ByteBuffer& target = i == 0 ? agreement.out() : agreement.pending(i);
        walks.push_back(std::make_unique<ReadingWalk>(agreement.readings()[i], target, *settings.substitutions,
                                                      bytes.size(),
                                                      i == 0 ? ReadingWalk::Counting::yes : ReadingWalk::Counting::no));
    }
    const auto in_step = [&] {
        for (std::size_t k = 1; k < walks.size(); ++k) {
            const std::size_t i = group[k];
            if (agreement.parted(i)) continue;
            if (!agreement.caught_up(i) || walks[k]->stream().state() != walks[0]->stream().state()) return false;
        }
        return true;
    };
    const auto compare = [&](bool at_end) -> std::optional<Refusal> {
        for (std::size_t k = 0; k < walks.size(); ++k) {
            if (walks[k]->failure()) return *walks[k]->failure();
            if (k != 0) agreement.compare(group[k], at_end);
        }
        return std::nullopt;
    };
    HighByteLines high(bytes);
    LineCursor lines(bytes);
    while (const std::optional<std::string_view> line = lines.next()) {
        if (!high.holds_high_byte(*line)) {
            const bool crlf = lines.ended_by_crlf();
            if (in_step()) {
                walks[0]->add_text(*line, crlf);
                for (std::size_t k = 1; k < walks.size(); ++k) {
                    if (agreement.parted(group[k])) continue;
                    walks[k]->stream().set_state(walks[0]->stream().state());
                    agreement.catch_up(group[k]);
                }
                continue;  // ASCII written as it stands: nothing to compare, nothing that can fail
            } else {
                for (std::size_t k = 0; k < walks.size(); ++k) {
                    if (k == 0 || !agreement.parted(group[k])) walks[k]->add_text(*line, crlf);
                }
            }
        } else {
            for (std::size_t k = 0; k < walks.size(); ++k) {
                if (k != 0 && agreement.parted(group[k])) continue;
                // Every reading was found to read every such line exactly.
                if (walks[k]->decode(*line)) {
                    if (walks[k]->failure()) return *walks[k]->failure();
                    return Refusal::at(Refusal::Why::undecodable, walks[k]->encoding(), offset_in(bytes, *line));
                }
                walks[k]->add_decoded(*line, lines.ended_by_crlf());
            }
        }
        if (std::optional<Refusal> failure = compare(false)) return failure;
    }
    for (std::size_t k = 0; k < walks.size(); ++k) {
        if (k == 0 || !agreement.parted(group[k])) walks[k]->finish();
    }
    if (group.front() == 0) agreement.changes() = walks[0]->take_changes();
    return compare(true);
}

// Cleans under every reading; writes only what they all agree on, or, where
// they part, what the deciding code page's reading makes, if it is one of them.
OrRefusal<CleanedBytes> clean_in_agreeing_readings(std::string_view bytes, std::vector<std::string> readings,
                                                   std::vector<KnownText> texts, const CleanupSettings& settings)
{
    texts.resize(readings.size());
    const std::vector<std::string> listed = readings;
    // Windows programs read a file without a mark in the ANSI code page: where
    // it is one of the readings, what the user's own programs see decides, so
    // its output is the one written.
    bool system_decides = false;
    if (const unsigned system = settings.deciding_code_page) {
        const auto own = std::find_if(readings.begin(), readings.end(), [&](const std::string& reading) {
            return double_byte_code_page(reading) == system;
        });
        system_decides = own != readings.end();
        if (system_decides) {
            const auto at = own - readings.begin();
            std::rotate(readings.begin(), own, own + 1);
            std::rotate(texts.begin(), texts.begin() + at, texts.begin() + at + 1);
        }
    }

    Agreement agreement(readings, bytes.size());
    std::vector<std::size_t> in_bytes;
    std::vector<std::size_t> alone;
    for (std::size_t i = 0; i < readings.size(); ++i) {
        const bool together = is_ascii_compatible(readings[i]) && is_ascii_compatible(readings[0]);
        (together ? in_bytes : alone).push_back(i);
    }
    if (!in_bytes.empty()) {
        if (std::optional<Refusal> failure = walk_together(bytes, agreement, in_bytes, settings)) return *failure;
    }
    // Any other reading is cleaned whole, one at a time, and compared.
    for (const std::size_t i : alone) {
        OrRefusal<CleanedBytes> cleaned =
            clean_in_one_reading(bytes, readings[i], std::move(texts[i]), kKnownExactAmongOthers,
                                 settings);
        if (auto* refusal = std::get_if<Refusal>(&cleaned)) return std::move(*refusal);
        ByteBuffer& target = i == 0 ? agreement.out() : agreement.pending(i);
        target = std::move(std::get<CleanedBytes>(cleaned).bytes);
        if (i == 0) agreement.changes() = std::move(std::get<CleanedBytes>(cleaned).changes);
        if (i != 0) agreement.compare(i, true);
    }

    const auto parting = agreement.first_parting();
    // The changes are those of the reading that wrote the output: the deciding code page's, where it is one.
    if (!parting) {
        return CleanedBytes{listed.front(), std::move(agreement.out()), listed, false, std::move(agreement.changes())};
    }
    if (system_decides) {
        return CleanedBytes{readings.front(), std::move(agreement.out()), {readings.front()}, true,
                            std::move(agreement.changes())};
    }
    Refusal refusal = Refusal::at(Refusal::Why::readings_disagree, listed.front(), 0);
    refusal.line = parting->second;
    refusal.readings = listed;
    refusal.second = readings[parting->first];
    return refusal;
}

// The candidates that read the bytes exactly: one split in bytes must read
// every line holding a byte outside ASCII exactly; one with its text was
// found to. Their texts come with them.
OrRefusal<std::pair<std::vector<std::string>, std::vector<KnownText>>> exact_candidates(std::string_view bytes,
                                                                                        ReadingChoice& choice)
{
    choice.texts.resize(choice.readings.size());
    std::vector<std::unique_ptr<LineReader>> walks;
    std::vector<std::size_t> of;  // which candidate each walk reads
    for (std::size_t i = 0; i < choice.readings.size(); ++i) {
        if (choice.texts[i]) continue;
        walks.push_back(std::make_unique<LineReader>(choice.readings[i]));
        of.push_back(i);
    }
    std::vector<bool> exact(choice.readings.size(), true);
    std::size_t left = walks.size();
    std::optional<Refusal> failure;
    for_each_line_with_high_byte(bytes, [&](std::string_view line) {
        for (std::size_t k = 0; k < walks.size() && left != 0 && !failure; ++k) {
            if (!exact[of[k]]) continue;
            if (walks[k]->decode(line) || walks[k]->round_trip_difference(line)) {
                failure = walks[k]->failure();
                exact[of[k]] = false;
                --left;
            }
        }
    });
    if (failure) return *failure;
    std::pair<std::vector<std::string>, std::vector<KnownText>> found;
    for (std::size_t i = 0; i < choice.readings.size(); ++i) {
        if (!exact[i]) continue;
        found.first.push_back(choice.readings[i]);
        found.second.push_back(std::move(choice.texts[i]));
    }
    return found;
}

OrRefusal<CleanedBytes> clean_as_chosen(std::string_view bytes, ReadingChoice choice, const CleanupSettings& settings)
{
    if (choice.unread_guess) {
        OrRefusal<CleanedBytes> walked = clean_in_one_reading(bytes, choice.encoding(), {}, kUnknown, settings);
        const auto* refusal = std::get_if<Refusal>(&walked);
        if (!refusal || refusal->why != Refusal::Why::undecodable) return walked;
        // The detector named what the bytes cannot be: its guess tells nothing.
        choice = readings_instead_of(bytes, choice.encoding());
    }
    if (choice.candidates) {
        auto candidates = exact_candidates(bytes, choice);
        if (auto* refusal = std::get_if<Refusal>(&candidates)) return std::move(*refusal);
        auto& [found, texts] = std::get<0>(candidates);
        if (found.size() == 1) {
            return clean_in_one_reading(bytes, found.front(), std::move(texts.front()), kKnownExact, settings);
        }
        if (found.size() > 1) return clean_in_agreeing_readings(bytes, std::move(found), std::move(texts), settings);
        // No reading is left: the one that stands in reports why it cannot read the file.
        OrRefusal<CleanedBytes> otherwise = clean_in_one_reading(bytes, choice.otherwise, {}, kUnknown, settings);
        if (choice.system_fallback) as_system_default(otherwise);
        return otherwise;
    }
    choice.texts.resize(choice.readings.size());
    if (choice.readings.size() > 1) {
        return clean_in_agreeing_readings(bytes, std::move(choice.readings), std::move(choice.texts), settings);
    }
    OrRefusal<CleanedBytes> cleaned =
        clean_in_one_reading(bytes, choice.encoding(), std::move(choice.texts.front()),
                             choice.utf8_text || choice.texts_give_back_bytes ? kKnownExact : kUnknown, settings);
    if (choice.system_fallback) as_system_default(cleaned);
    return cleaned;
}

}  // namespace

CleanupSettings CleanupSettings::of_this_program()
{
    return {&build_substitutions(), velmora::deciding_code_page()};
}

OrRefusal<CleanedBytes> clean_file_bytes(std::string_view bytes, const CleanupSettings& settings)
{
    OrRefusal<ReadingChoice> chosen = choose_reading(bytes);
    if (auto* refusal = std::get_if<Refusal>(&chosen)) return std::move(*refusal);
    return clean_as_chosen(bytes, std::get<ReadingChoice>(std::move(chosen)), settings);
}

}  // namespace velmora
