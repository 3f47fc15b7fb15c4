// The per-file operation: detect, decode, clean, encode, rewrite in place.
#include "cleanup_pass.h"
#include "encoding_choice.h"
#include "encoding_names.h"
#include "file_io.h"
#include "in_place_rewrite.h"
#include "line_reader.h"
#include "line_rules.h"
#include "lossless_checks.h"
#include "text_codec.h"
#include "velmora/engine.h"

namespace velmora {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Encodes the lines, each followed by CR LF, turning page-number lines into
// page separators on the way: the last step of the clean-up pass, done here
// so that the converted text is never held in memory a second time.
std::string encode_converting_page_lines(const LineList& lines, const std::string& encoding,
                                         const std::filesystem::path& file, std::size_t size_hint)
{
    TextEncoder encoder(encoding, file, size_hint);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const std::size_t marker = page_marker_length(line);
        if (marker != 0) encoder.append(kSeparatorPrefix);
        encoder.append(line.substr(marker));
        encoder.append(kLineEnd);
    }
    return encoder.finish();
}

}  // namespace

void myDelBrlPgsl(const std::filesystem::path& path)
{
    // One read serves choosing the encoding and decoding, so what was chosen is what is decoded.
    const FileContent original = read_file(path);
    const ReadingChoice fCode = choose_reading(original.bytes, path);
    const std::string_view mark = reading_form(fCode.encoding, original.bytes).mark;
    const std::string_view body = std::string_view(original.bytes).substr(mark.size());
    // A file that is only a byte-order mark holds no lines: nothing to clean.
    if (body.empty()) return;

    std::string text = fCode.utf8_text ? std::string(body) : decode_text(original.bytes, fCode.encoding, path);
    if (!fCode.utf8_text && !is_utf16_or_utf32(fCode.encoding)) {
        require_exact_round_trip(text, body, fCode.encoding, path);
        require_whole_characters_at_line_ends(body, fCode.encoding, path);
    }

    LineList fLines = read_prepared_lines(std::move(text));
    remove_blank_lines(fLines);

    // Every output byte exists before the file is opened for writing.
    const std::string cleaned = encode_converting_page_lines(fLines, fCode.encoding, path,
                                                             original.bytes.size() + original.bytes.size() / 8);
    if (cleaned == original.bytes) return;
    rewrite_file_in_place(path, original, cleaned);
}

}  // namespace velmora
