// Arbitrary bytes through the whole clean-up of a file's content. For any
// input the engine either refuses it, or, under every reading the output
// was found to agree on (the one that stood, every plausible reading of a
// weak guess, or the system's code page where it decided between them):
// - the output decodes to the rules applied to the decoded input (the line
//   rules and the literal index walks of the pass);
// - every line the rules left as it was keeps its exact original bytes;
// and no sanitizer reports anything on the way. What the engine reports it
// changed is what the rules and the literal walks change under the reading
// that wrote the output, counted and listed; and a count (or the byte order
// of UTF-16 or UTF-32 turned) says exactly when the bytes change. The
// engine's line walk and a
// clean-up of every reading's whole text at once give the same bytes, or the
// same refusal, whichever code page decides. Every line the
// table of a double-byte code page reads as exact, its codec reads as the
// same text and encodes back to the same bytes.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../literal_pass.h"
#include "encodings/double_byte_table.h"
#include "encodings/encoding_choice.h"
#include "encodings/encoding_names.h"
#include "../whole_text_cleaning.h"
#include "change_counting.h"
#include "failure_messages.h"
#include "file_cleaning.h"
#include "encodings/text_codec.h"
#include "rules/substitution_table.h"
#include "rules/text_lines.h"
#include "velmora/engine.h"

namespace {

void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

std::vector<std::string_view> lines_of(std::string_view text)
{
    std::vector<std::string_view> lines;
    velmora::for_each_line(text, [&](std::string_view line) { lines.push_back(line); });
    return lines;
}

// The literal walks over (line, index of the input line it came from).
using Traced = std::pair<std::string, std::size_t>;

std::vector<Traced> traced_literal_pass(const std::vector<std::string>& prepared)
{
    std::vector<Traced> lines;
    for (std::size_t i = 0; i < prepared.size(); ++i) lines.emplace_back(prepared[i], i);
    lines = velmora::testing::literal_walks(std::move(lines),
                                            [](const Traced& line) -> const std::string& { return line.first; });
    for (Traced& line : lines) line.first = velmora::convert_page_line(line.first);
    return lines;
}

velmora::ByteBuffer decoded(std::string_view bytes, const std::string& encoding)
{
    velmora::DecodedText text = velmora::try_decode_text(bytes, encoding, velmora::LocateFailure::no);
    require(text.text.has_value(), "a reading the output was cleaned under does not read it");
    return *std::move(text.text);
}

// The properties above, for the output read back in `encoding`.
void check_cleaning(std::string_view bytes, std::string_view output, const std::string& encoding)
{
    const velmora::ByteBuffer input_text = decoded(bytes, encoding);
    const velmora::ByteBuffer output_text = decoded(output, encoding);
    const std::vector<std::string_view> input_lines = lines_of(input_text);
    if (input_lines.size() > 512) return;  // the literal walks are quadratic

    std::vector<std::string> prepared;
    for (std::string_view line : input_lines) prepared.push_back(velmora::prepare_line(line));
    const std::vector<Traced> expected = traced_literal_pass(prepared);

    // The output is the rules applied, every line ended by CR LF.
    std::string expected_text;
    for (const Traced& line : expected) expected_text += line.first + "\r\n";
    require(std::string_view(output_text) == expected_text, "the output is not the rules applied to the input");

    // Lines the rules left alone keep their bytes; the bytes split like the
    // text wherever CR and LF are single bytes of their own.
    if (velmora::is_utf16_or_utf32(encoding)) return;
    const std::string_view input_mark = velmora::reading_form(encoding, bytes).mark;
    const std::string_view output_mark = velmora::reading_form(encoding, output).mark;
    require(input_mark == output_mark, "the byte-order mark changed");
    const std::vector<std::string_view> input_byte_lines = lines_of(bytes.substr(input_mark.size()));
    const std::vector<std::string_view> output_byte_lines = lines_of(output.substr(output_mark.size()));
    require(input_byte_lines.size() == input_lines.size(), "input bytes and text split differently");
    require(output_byte_lines.size() == expected.size(), "output bytes and text split differently");
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::size_t from = expected[i].second;
        if (expected[i].first == input_lines[from]) {
            require(output_byte_lines[i] == input_byte_lines[from], "an untouched line changed its bytes");
        }
    }
}

// A line of the input text as the oracle sees it.
struct ReadLine {
    std::string_view text;
    bool crlf = false;
};

std::vector<ReadLine> read_lines_of(std::string_view text)
{
    std::vector<ReadLine> lines;
    velmora::for_each_line(text, [&](std::string_view line) {
        const std::string_view after = text.substr(static_cast<std::size_t>(line.data() - text.data()) + line.size());
        lines.push_back({line, after.starts_with("\r\n")});
    });
    return lines;
}

// The line without its trailing white space, decoding it a code point at a time from the start.
std::string_view trimmed(std::string_view utf8)
{
    std::size_t end = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[at + k]) & 0x3F);
        at += length;
        if (!velmora::is_white_space(c)) end = at;
    }
    return utf8.substr(0, end);
}

// Every occurrence replaced in one left-to-right pass, counted.
std::string replaced(const std::string& text, const velmora::Substitution& rule, std::size_t& count)
{
    std::string out;
    std::size_t at = 0;
    for (std::size_t match; (match = text.find(rule.pattern, at)) != std::string::npos; at = match + rule.pattern.size()) {
        out.append(text, at, match - at).append(rule.replacement);
        ++count;
    }
    return out.append(text, at);
}

// What the rules change in the text, as the literal walks find it, with the listing's limits.
velmora::ChangeReport expected_report(std::string_view text)
{
    const std::vector<ReadLine> lines = read_lines_of(text);
    velmora::ChangeReport report;
    std::vector<std::string> prepared;
    for (const ReadLine& line : lines) {
        const std::string_view cut = trimmed(line.text);
        if (cut.size() != line.text.size()) ++report.trailing_white_space;
        std::string after(cut);
        for (std::size_t r = 0; r < 2; ++r) {
            if (!after.empty()) after = replaced(after, velmora::build_substitutions()[r], report.substitutions[r]);
        }
        prepared.push_back(std::move(after));
    }
    const std::vector<Traced> kept = traced_literal_pass(prepared);
    std::vector<std::optional<std::string>> after(lines.size());
    for (const Traced& line : kept) {
        after[line.second] = line.first;
        if (velmora::is_page_line(prepared[line.second])) ++report.page_lines_converted;
        if (!lines[line.second].crlf) ++report.line_ends_changed;
    }
    report.empty_lines_removed = lines.size() - kept.size();
    std::size_t listed_text = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (after[i] && *after[i] == lines[i].text) continue;
        const std::size_t size = lines[i].text.size() + (after[i] ? after[i]->size() : 0);
        if (report.lines.size() == velmora::ChangeReport::kMaxListedLines ||
            listed_text + size > velmora::kMaxListedText) {
            ++report.lines_left_out;
            continue;
        }
        listed_text += size;
        report.lines.push_back({i + 1, std::string(lines[i].text), after[i]});
    }
    return report;
}

// The report against the oracle's, under the reading that wrote the output;
// and a count not zero exactly when the bytes change.
void check_report(std::string_view bytes, const velmora::CleanedBytes& cleaned, unsigned deciding_code_page)
{
    const bool bytes_change = std::string_view(cleaned.bytes) != bytes;
    require(cleaned.changes.any() || !bytes_change, "bytes change that no count covers");
    require(!cleaned.changes.any() || bytes_change, "a count is not zero, yet the bytes do not change");
    if (cleaned.changes.byte_order_turned) {
        require(velmora::is_utf16_or_utf32(cleaned.encoding), "the byte order turned in an encoding that has none");
    }
    // Of agreeing readings, the deciding code page's wrote the output where it is one of them.
    std::string writer = cleaned.agreeing.front();
    for (const std::string& reading : cleaned.agreeing) {
        if (deciding_code_page != 0 && velmora::double_byte_code_page(reading) == deciding_code_page) writer = reading;
    }
    const velmora::ByteBuffer text = decoded(bytes, writer);
    if (lines_of(text).size() > 512) return;  // the literal walks are quadratic
    velmora::ChangeReport expected = expected_report(text);
    // Whether the byte order turned is held to the bytes above, not to the rules.
    expected.byte_order_turned = cleaned.changes.byte_order_turned;
    require(cleaned.changes == expected, "the report is not what the rules changed");
}

// The cleaning, or the message of the refusal.
struct Outcome {
    velmora::CleanedBytes cleaned;
    std::string refusal;
};

template <class Clean>
Outcome outcome_of(Clean clean, std::string_view bytes, const velmora::CleanupSettings& settings)
{
    velmora::OrRefusal<velmora::CleanedBytes> cleaned = clean(bytes, settings);
    if (const auto* refusal = std::get_if<velmora::Refusal>(&cleaned)) {
        return {{}, velmora::failure_message("fuzz.brl", *refusal).what()};
    }
    return {std::get<velmora::CleanedBytes>(std::move(cleaned)), {}};
}

struct CodePage {
    velmora::LineCodec codec;
    std::optional<velmora::DoubleByteTable> table;
};

void check_tables(std::string_view bytes)
{
    // Never destroyed: a codec given back after the codecs' own pool is gone at exit would touch freed memory.
    static const auto& code_pages = *new std::vector<std::unique_ptr<CodePage>>([] {
        std::vector<std::unique_ptr<CodePage>> made;
        for (const char* encoding : {"CP950", "CP936", "CP932", "CP949"}) {
            std::unique_ptr<CodePage> code_page(new CodePage{velmora::LineCodec(encoding), {}});
            code_page->table = velmora::DoubleByteTable::ask(encoding, code_page->codec);
            require(code_page->table.has_value(), "no table for a double-byte code page");
            made.push_back(std::move(code_page));
        }
        return made;
    }());
    std::string from_table;
    velmora::ByteBuffer from_codec;
    velmora::ByteBuffer back;
    velmora::for_each_line(bytes, [&](std::string_view line) {
        for (const auto& code_page : code_pages) {
            from_table.resize(velmora::DoubleByteTable::text_room(line.size()));
            const std::optional<std::size_t> size = code_page->table->decode_exact(line, from_table.data());
            if (!size) continue;
            require(!code_page->codec.decode(line, from_codec) &&
                        std::string_view(from_codec) == std::string_view(from_table).substr(0, *size),
                    "the table reads a line otherwise than its codec");
            back.clear();
            require(!code_page->codec.encode(from_codec, back) && std::string_view(back) == line,
                    "a line the table reads as exact does not come back through its codec");
        }
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    check_tables(bytes);
    // No code page decides, or the first byte picks one of those that may.
    velmora::CleanupSettings settings{&velmora::build_substitutions(), 0};
    if (!bytes.empty()) settings.deciding_code_page = std::array<unsigned, 5>{0, 950, 936, 932, 949}[data[0] % 5];
    // The line walk goes through a large file a block of lines at a time: the
    // last byte picks a block of a few bytes, or one that holds it all.
    const std::size_t block = bytes.empty() || data[size - 1] >= 192 ? velmora::kLineBlockSize : 1 + data[size - 1] % 48;
    const auto in_blocks = [block](std::string_view all, const velmora::CleanupSettings& chosen) {
        return velmora::clean_file_bytes_in_blocks(all, chosen, block);
    };
    Outcome by_lines = outcome_of(in_blocks, bytes, settings);
    const Outcome whole = outcome_of(velmora::testing::clean_as_whole_text, bytes, settings);
    require(by_lines.refusal == whole.refusal, "the two paths refuse differently");
    require(by_lines.cleaned.bytes == whole.cleaned.bytes, "the two paths clean differently");
    require(by_lines.cleaned.agreeing == whole.cleaned.agreeing, "the two paths agree on different readings");
    if (!by_lines.refusal.empty()) return 0;  // refused: the file would be left as it was
    velmora::CleanedBytes cleaned = std::move(by_lines.cleaned);
    require(!cleaned.agreeing.empty(), "no reading stands behind the output");
    require(cleaned.agreeing.size() == 1 || !cleaned.decided_by_system, "the system decided where readings agreed");
    check_report(bytes, cleaned, settings.deciding_code_page);
    if (cleaned.bytes == bytes) return 0;  // nothing would be written
    for (const std::string& encoding : cleaned.agreeing) check_cleaning(bytes, cleaned.bytes, encoding);
    return 0;
}
