#include "file_cleaning.h"

#include <algorithm>
#include <array>
#include <tuple>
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

// The offset in the file of a line within a block that begins at `offset`.
std::size_t offset_in(std::string_view block, std::size_t offset, std::string_view line)
{
    return offset + static_cast<std::size_t>(line.data() - block.data());
}

// Calls each(bytes, offset) for every block of the file after its first
// `mark` bytes, while it returns true. Every block begins with a line.
template <class Each>
void for_each_body_block(LineBlocks& file, std::size_t mark, Each each)
{
    file.rewind();
    while (const std::optional<LineBlock> block = file.next()) {
        std::string_view bytes = block->bytes;
        auto offset = static_cast<std::size_t>(block->offset);
        if (offset < mark) {
            const std::size_t skipped = std::min(bytes.size(), mark - offset);
            bytes.remove_prefix(skipped);
            offset += skipped;
        }
        if (bytes.empty()) continue;
        if (!each(bytes, offset)) return;
    }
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

    /// Hands what was written so far to the output.
    void drain(ByteSink& out)
    {
        if (target_->empty()) return;
        out.write(*target_);
        target_->clear();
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
// must be refused, in the order the user is told of them. Both look within
// lines, so each block is looked at alone.
std::optional<Refusal> guard_single_byte(LineBlocks& file, const std::string& encoding,
                                         const SubstitutionTable& substitutions)
{
    const std::optional<SingleByteTable> table = single_byte_table(encoding);
    if (!table) return std::nullopt;
    std::optional<std::size_t> cut;
    std::array<std::optional<std::size_t>, std::tuple_size_v<SubstitutionTable>> inside;
    for_each_body_block(file, 0, [&](std::string_view bytes, std::size_t offset) {
        if (const auto at = first_cut_character(bytes, *table)) {
            cut = offset + *at;
            return false;
        }
        for (std::size_t rule = 0; rule < substitutions.size(); ++rule) {
            if (inside[rule]) continue;
            if (const auto at = first_substitution_inside_character(bytes, substitutions[rule])) {
                inside[rule] = offset + *at;
            }
        }
        return true;
    });
    if (cut) return Refusal::at(Refusal::Why::cut_character, encoding, *cut);
    for (const std::optional<std::size_t>& at : inside) {
        if (at) return Refusal::at(Refusal::Why::substitution_inside, encoding, *at);
    }
    return std::nullopt;
}

CleanedReading cleaned_in(const std::string& encoding, ChangeReport changes)
{
    return CleanedReading{encoding, {encoding}, false, std::move(changes)};
}

// One reading through the lines of its bytes: every line holding a byte
// outside ASCII is decoded and, unless that is known, checked to encode back
// to exactly its bytes. Refusals come in the order the whole text would
// meet them: a byte that does not decode anywhere, then a line that does not
// come back, then the guards.
OrRefusal<CleanedReading> walk_lines_in_bytes(LineBlocks& file, std::size_t mark, const std::string& encoding,
                                              ReadingChecks checks, const CleanupSettings& settings,
                                              ByteSink& out)
{
    // UTF-8 and ASCII need no guard: text in them that is not their own
    // text does not decode.
    const std::string codec_name = reading_form(encoding, {}).codec_name;
    const bool own_text = names_utf8(codec_name) || names_ascii(codec_name);
    std::optional<Refusal> guard;
    if (checks.guards && !own_text) guard = guard_single_byte(file, encoding, *settings.substitutions);

    ByteBuffer buffer;
    ReadingWalk reading(encoding, buffer, *settings.substitutions, kLineBlockSize, ReadingWalk::Counting::yes);
    // Known to be valid UTF-8 or ASCII: every line is its own text.
    if (own_text && checks.known_exact) {
        for_each_body_block(file, mark, [&](std::string_view bytes, std::size_t) {
            LineCursor lines(bytes);
            while (const std::optional<std::string_view> line = lines.next()) {
                reading.add_text(*line, lines.ended_by_crlf());
            }
            reading.drain(out);
            return true;
        });
        reading.finish();
        reading.drain(out);
        return cleaned_in(encoding, reading.take_changes());
    }

    std::optional<Refusal> not_exact;
    std::optional<Refusal> stop;  // a byte that does not decode, or a failure of the codec
    for_each_body_block(file, mark, [&](std::string_view bytes, std::size_t offset) {
        HighByteLines high(bytes);
        LineCursor lines(bytes);
        while (const std::optional<std::string_view> line = lines.next()) {
            const bool writing = !guard && !not_exact;
            if (!high.holds_high_byte(*line)) {
                if (writing) reading.add_text(*line, lines.ended_by_crlf());
            } else if (const std::optional<std::size_t> bad = reading.decode(*line)) {
                stop = reading.failure() ? *reading.failure()
                                         : Refusal::at(Refusal::Why::undecodable, encoding,
                                                       offset_in(bytes, offset, *line) + *bad);
                return false;
            } else if (not_exact) {
                continue;  // only a byte that does not decode can still come first
            } else if (const auto parted = checks.known_exact ? std::nullopt : reading.round_trip_difference(*line)) {
                if (reading.failure()) {
                    stop = *reading.failure();
                    return false;
                }
                not_exact =
                    Refusal::at(Refusal::Why::not_exact, encoding, offset_in(bytes, offset, *line) - mark + *parted);
            } else if (writing) {
                reading.add_decoded(*line, lines.ended_by_crlf());
            }
            if (writing && reading.failure()) {
                stop = *reading.failure();
                return false;
            }
        }
        reading.drain(out);
        return true;
    });
    if (stop) return *stop;
    if (not_exact) return *not_exact;
    if (guard) return *guard;
    reading.finish();
    if (reading.failure()) return *reading.failure();
    reading.drain(out);
    return cleaned_in(encoding, reading.take_changes());
}

// One reading through the lines of its decoded text, checked first as a
// whole: every byte decodes, the text gives the bytes back exactly, and a
// single-byte page is guarded. Only for a file held in memory.
OrRefusal<CleanedReading> walk_lines_in_text(LineBlocks& file, std::string_view body, const std::string& encoding,
                                             KnownText text, ReadingChecks checks, const CleanupSettings& settings,
                                             ByteSink& out)
{
    const std::string_view bytes = *file.whole();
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
            std::optional<Refusal> guard = guard_single_byte(file, encoding, *settings.substitutions);
            if (guard) return *guard;
        }
    }
    ByteBuffer buffer;
    ReadingWalk reading(encoding, buffer, *settings.substitutions, bytes.size(), ReadingWalk::Counting::yes);
    LineCursor lines{std::string_view(*text)};
    while (const std::optional<std::string_view> line = lines.next()) reading.add_text(*line, lines.ended_by_crlf());
    *text = ByteBuffer();  // the text goes before the encoded bytes come; nothing counted refers to it
    reading.finish();
    if (reading.failure()) return *reading.failure();
    reading.drain(out);
    ChangeReport changes = reading.take_changes();
    changes.byte_order_turned = reading_form(encoding, bytes).codec_name != writing_form(encoding).codec_name;
    return cleaned_in(encoding, std::move(changes));
}

// Marks a refusal as one of the system's encoding, standing in for a detector with no guess.
template <class Cleaned>
void as_system_default(OrRefusal<Cleaned>& cleaned)
{
    if (auto* refusal = std::get_if<Refusal>(&cleaned)) refusal->system_default = true;
}

// One reading on its own. `head` is the file's first bytes.
OrRefusal<CleanedReading> clean_in_one_reading(LineBlocks& file, std::string_view head, const std::string& encoding,
                                               KnownText text, ReadingChecks checks, const CleanupSettings& settings,
                                               ByteSink& out)
{
    const std::size_t mark = reading_form(encoding, head).mark.size();
    // A file that is only a byte-order mark holds no lines: nothing to clean.
    if (head.size() <= mark) {
        out.write(head);
        return cleaned_in(encoding, {});
    }
    if (std::optional<Refusal> missing = missing_codec(encoding)) return *std::move(missing);
    if (is_ascii_compatible(encoding)) return walk_lines_in_bytes(file, mark, encoding, checks, settings, out);
    return walk_lines_in_text(file, file.whole()->substr(mark), encoding, std::move(text), checks, settings, out);
}

// Several readings that each read the bytes exactly. The first writes the
// output; every other's cleaned bytes are compared with it as they come,
// and where one parts, at which line of the output. What every reading has
// been compared with goes on to the output, unless it is all kept.
class Agreement {
public:
    Agreement(std::vector<std::string> readings, ByteSink& out, bool keep_all)
        : readings_(std::move(readings)), final_out_(&out), keep_all_(keep_all), pending_(readings_.size()),
          compared_(readings_.size(), 0), parted_(readings_.size())
    {
    }

    const std::vector<std::string>& readings() const { return readings_; }
    ByteBuffer& out() { return out_; }
    /// What the first reading's rules changed, in the output.
    ChangeReport& changes() { return changes_; }
    ByteBuffer& pending(std::size_t i) { return pending_[i]; }
    bool parted(std::size_t i) const { return parted_[i].has_value(); }
    /// Reading i stands where the first does, with nothing of its own to compare.
    bool caught_up(std::size_t i) const { return pending_[i].empty() && compared_[i] == end(); }
    void catch_up(std::size_t i) { compared_[i] = end(); }

    /// Compares what reading i has written since with the first's output;
    /// at the end, what is left over on either side parts them too.
    void compare(std::size_t i, bool at_end)
    {
        if (parted_[i]) return;
        ByteBuffer& pending = pending_[i];
        const std::size_t count = std::min(pending.size(), end() - compared_[i]);
        const auto ours = out_.begin() + static_cast<std::ptrdiff_t>(compared_[i] - base_);
        const auto mismatch = std::mismatch(ours, ours + static_cast<std::ptrdiff_t>(count), pending.begin());
        const std::size_t matched = static_cast<std::size_t>(mismatch.first - ours);
        compared_[i] += matched;
        pending.erase(0, matched);
        if (matched != count || (at_end && !caught_up(i))) {
            const auto at = out_.begin() + static_cast<std::ptrdiff_t>(compared_[i] - base_);
            parted_[i] = lines_before_ + 1 + static_cast<std::size_t>(std::count(out_.begin(), at, '\n'));
            pending = ByteBuffer();
        }
    }

    /// Hands on the output every standing reading has been compared with.
    void drain()
    {
        if (keep_all_) return;
        std::size_t through = end();
        for (std::size_t i = 1; i < readings_.size(); ++i) {
            if (!parted_[i]) through = std::min(through, compared_[i]);
        }
        const std::string_view done = std::string_view(out_).substr(0, through - base_);
        if (done.empty()) return;
        lines_before_ += static_cast<std::size_t>(std::count(done.begin(), done.end(), '\n'));
        final_out_->write(done);
        out_.erase(0, done.size());
        base_ = through;
    }

    /// Hands on the rest of the output.
    void finish()
    {
        final_out_->write(out_);
        out_.clear();
    }

    /// The first reading that parted, and the line of the output (from 1) where.
    std::optional<std::pair<std::size_t, std::size_t>> first_parting() const
    {
        const auto first = std::find_if(parted_.begin(), parted_.end(), [](const auto& at) { return at.has_value(); });
        if (first == parted_.end()) return std::nullopt;
        return std::pair{static_cast<std::size_t>(first - parted_.begin()), **first};
    }

private:
    std::size_t end() const { return base_ + out_.size(); }

    std::vector<std::string> readings_;
    ByteSink* final_out_;
    bool keep_all_;
    ByteBuffer out_;                // the first reading's output from `base_` on
    std::size_t base_ = 0;          // how much of it went on
    std::size_t lines_before_ = 0;  // line ends in what went on
    ChangeReport changes_;
    std::vector<ByteBuffer> pending_;
    std::vector<std::size_t> compared_;             // how much of the output each has matched
    std::vector<std::optional<std::size_t>> parted_;  // the line of the output where each parted
};

// The readings split in bytes (`group`, the first reading among them) go
// through the file's lines together. While all of them stand at the same
// point of the output in the same state of the pass, a line of ASCII bytes,
// which reads alike in all, is cleaned once.
std::optional<Refusal> walk_together(LineBlocks& file, Agreement& agreement, const std::vector<std::size_t>& group,
                                     const CleanupSettings& settings)
{
    std::vector<std::unique_ptr<ReadingWalk>> walks;
    for (const std::size_t i : group) {
        ByteBuffer& target = i == 0 ? agreement.out() : agreement.pending(i);
        walks.push_back(std::make_unique<ReadingWalk>(agreement.readings()[i], target, *settings.substitutions,
                                                      kLineBlockSize,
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
    std::optional<Refusal> stop;
    for_each_body_block(file, 0, [&](std::string_view bytes, std::size_t offset) {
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
                }
                for (std::size_t k = 0; k < walks.size(); ++k) {
                    if (k == 0 || !agreement.parted(group[k])) walks[k]->add_text(*line, crlf);
                }
            } else {
                for (std::size_t k = 0; k < walks.size(); ++k) {
                    if (k != 0 && agreement.parted(group[k])) continue;
                    // Every reading was found to read every such line exactly.
                    if (walks[k]->decode(*line)) {
                        stop = walks[k]->failure() ? *walks[k]->failure()
                                                   : Refusal::at(Refusal::Why::undecodable, walks[k]->encoding(),
                                                                 offset_in(bytes, offset, *line));
                        return false;
                    }
                    walks[k]->add_decoded(*line, lines.ended_by_crlf());
                }
            }
            stop = compare(false);
            if (stop) return false;
        }
        agreement.drain();
        return true;
    });
    if (stop) return stop;
    for (std::size_t k = 0; k < walks.size(); ++k) {
        if (k == 0 || !agreement.parted(group[k])) walks[k]->finish();
    }
    if (group.front() == 0) agreement.changes() = walks[0]->take_changes();
    return compare(true);
}

// Gathers a reading's whole output in memory.
class OutputInMemory : public ByteSink {
public:
    explicit OutputInMemory(ByteBuffer& bytes) : bytes_(&bytes) {}
    void write(std::string_view bytes) override { bytes_->append(bytes); }
    void restart() override { bytes_->clear(); }

private:
    ByteBuffer* bytes_;
};

// Cleans under every reading; writes only what they all agree on, or, where
// they part, what the deciding code page's reading makes, if it is one of them.
OrRefusal<CleanedReading> clean_in_agreeing_readings(LineBlocks& file, std::string_view head,
                                                     std::vector<std::string> readings, std::vector<KnownText> texts,
                                                     const CleanupSettings& settings, ByteSink& out)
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

    std::vector<std::size_t> in_bytes;
    std::vector<std::size_t> alone;
    for (std::size_t i = 0; i < readings.size(); ++i) {
        const bool together = is_ascii_compatible(readings[i]) && is_ascii_compatible(readings[0]);
        (together ? in_bytes : alone).push_back(i);
    }
    // A reading cleaned whole is compared with the whole output.
    Agreement agreement(readings, out, !alone.empty());
    if (!in_bytes.empty()) {
        if (std::optional<Refusal> failure = walk_together(file, agreement, in_bytes, settings)) return *failure;
    }
    // Any other reading is cleaned whole, one at a time, and compared.
    for (const std::size_t i : alone) {
        ByteBuffer& target = i == 0 ? agreement.out() : agreement.pending(i);
        OutputInMemory into(target);
        OrRefusal<CleanedReading> cleaned =
            clean_in_one_reading(file, head, readings[i], std::move(texts[i]), kKnownExactAmongOthers, settings, into);
        if (auto* refusal = std::get_if<Refusal>(&cleaned)) return std::move(*refusal);
        if (i == 0) agreement.changes() = std::move(std::get<CleanedReading>(cleaned).changes);
        if (i != 0) agreement.compare(i, true);
    }
    agreement.finish();

    const auto parting = agreement.first_parting();
    // The changes are those of the reading that wrote the output: the deciding code page's, where it is one.
    if (!parting) return CleanedReading{listed.front(), listed, false, std::move(agreement.changes())};
    if (system_decides) {
        return CleanedReading{readings.front(), {readings.front()}, true, std::move(agreement.changes())};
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
OrRefusal<std::pair<std::vector<std::string>, std::vector<KnownText>>> exact_candidates(LineBlocks& file,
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
    for_each_body_block(file, 0, [&](std::string_view bytes, std::size_t) {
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
        return left != 0 && !failure;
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

OrRefusal<CleanedReading> clean_as_chosen(LineBlocks& file, std::string_view head, ReadingChoice choice,
                                          const CleanupSettings& settings, ByteSink& out)
{
    if (choice.unread_guess) {
        OrRefusal<CleanedReading> walked = clean_in_one_reading(file, head, choice.encoding(), {}, kUnknown, settings, out);
        const auto* refusal = std::get_if<Refusal>(&walked);
        if (!refusal || refusal->why != Refusal::Why::undecodable) return walked;
        // The detector named what the bytes cannot be: its guess tells nothing.
        out.restart();
        choice = readings_instead_of(file, choice.encoding());
    }
    if (choice.candidates) {
        auto candidates = exact_candidates(file, choice);
        if (auto* refusal = std::get_if<Refusal>(&candidates)) return std::move(*refusal);
        auto& [found, texts] = std::get<0>(candidates);
        if (found.size() == 1) {
            return clean_in_one_reading(file, head, found.front(), std::move(texts.front()), kKnownExact, settings,
                                        out);
        }
        if (found.size() > 1) {
            return clean_in_agreeing_readings(file, head, std::move(found), std::move(texts), settings, out);
        }
        // No reading is left: the one that stands in reports why it cannot read the file.
        OrRefusal<CleanedReading> otherwise =
            clean_in_one_reading(file, head, choice.otherwise, {}, kUnknown, settings, out);
        if (choice.system_fallback) as_system_default(otherwise);
        return otherwise;
    }
    choice.texts.resize(choice.readings.size());
    if (choice.readings.size() > 1) {
        return clean_in_agreeing_readings(file, head, std::move(choice.readings), std::move(choice.texts), settings,
                                          out);
    }
    OrRefusal<CleanedReading> cleaned =
        clean_in_one_reading(file, head, choice.encoding(), std::move(choice.texts.front()),
                             choice.utf8_text || choice.texts_give_back_bytes ? kKnownExact : kUnknown, settings, out);
    if (choice.system_fallback) as_system_default(cleaned);
    return cleaned;
}

// Whether every reading the choice may come to is walked in the file's bytes.
bool walks_in_bytes(const ReadingChoice& choice)
{
    const auto in_bytes = [](const std::string& encoding) { return is_ascii_compatible(encoding); };
    if (!std::all_of(choice.readings.begin(), choice.readings.end(), in_bytes)) return false;
    return !choice.candidates || !has_codec(choice.otherwise) || in_bytes(choice.otherwise);
}

}  // namespace

CleanupSettings CleanupSettings::of_this_program()
{
    return {&build_substitutions(), velmora::deciding_code_page()};
}

OrRefusal<CleanedReading> clean_file_blocks(LineBlocks& file, const CleanupSettings& settings, ByteSink& out)
{
    OrRefusal<ReadingChoice> chosen = choose_reading(file);
    if (auto* refusal = std::get_if<Refusal>(&chosen)) return std::move(*refusal);
    ReadingChoice& choice = std::get<ReadingChoice>(chosen);
    if (!file.whole() && (choice.whole_file_needed || !walks_in_bytes(choice))) {
        // Rare encodings (UTF-16, UTF-32, the escape encodings) are decoded whole.
        const ByteBuffer all = read_whole_blocks(file);
        BytesInMemory in_memory(all);
        return clean_file_blocks(in_memory, settings, out);
    }
    const std::string head = file.first_bytes(5);
    return clean_as_chosen(file, head, std::move(choice), settings, out);
}

OrRefusal<CleanedReading> clean_file_blocks_again(LineBlocks& file, const CleanedReading& chosen,
                                                  const CleanupSettings& settings, ByteSink& out)
{
    if (!file.whole() && !is_ascii_compatible(chosen.encoding)) {
        const ByteBuffer all = read_whole_blocks(file);
        BytesInMemory in_memory(all);
        return clean_file_blocks_again(in_memory, chosen, settings, out);
    }
    // The bytes were found to read exactly in it, and any guard passed.
    const std::string head = file.first_bytes(5);
    return clean_in_one_reading(file, head, chosen.encoding, {}, kKnownExactAmongOthers, settings, out);
}

OrRefusal<CleanedBytes> clean_file_bytes(std::string_view bytes, const CleanupSettings& settings)
{
    return clean_file_bytes_in_blocks(bytes, settings, kLineBlockSize);
}

OrRefusal<CleanedBytes> clean_file_bytes_in_blocks(std::string_view bytes, const CleanupSettings& settings,
                                                   std::size_t block_size)
{
    BytesInMemory file(bytes, block_size);
    ByteBuffer output;
    OutputInMemory out(output);
    OrRefusal<CleanedReading> cleaned = clean_file_blocks(file, settings, out);
    if (auto* refusal = std::get_if<Refusal>(&cleaned)) return std::move(*refusal);
    CleanedReading& reading = std::get<CleanedReading>(cleaned);
    return CleanedBytes{std::move(reading.encoding), std::move(output), std::move(reading.agreeing),
                        reading.decided_by_system, std::move(reading.changes)};
}

}  // namespace velmora
