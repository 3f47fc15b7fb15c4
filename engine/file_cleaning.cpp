#include "file_cleaning.h"

#include "cleanup_stream.h"
#include "encoding_choice.h"
#include "encoding_names.h"
#include "line_rules.h"
#include "lossless_checks.h"
#include "substitution_table.h"
#include "text_codec.h"
#include "text_lines.h"

namespace velmora {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Prepares each line, runs the clean-up pass as the lines go by and encodes
// the cleaned lines, each followed by CR LF, in one walk over the text.
ByteBuffer clean_and_encode(std::string_view text, TextEncoder& encoder)
{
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

}  // namespace

CleanedBytes clean_file_bytes(std::string_view bytes, const std::filesystem::path& file)
{
    const ReadingChoice fCode = choose_reading(bytes, file);
    const std::string_view body = bytes.substr(reading_form(fCode.encoding, bytes).mark.size());
    // A file that is only a byte-order mark holds no lines: nothing to clean.
    if (body.empty()) return {fCode.encoding, ByteBuffer(bytes)};

    // UTF-8 and ASCII are their own text; anything else is decoded, and
    // refused unless its codec gives back exactly the bytes it read.
    ByteBuffer decoded;
    if (!fCode.utf8_text) {
        decoded = decode_text(bytes, fCode.encoding, file);
        if (!is_utf16_or_utf32(fCode.encoding)) {
            require_exact_round_trip(decoded, body, fCode.encoding, file);
            if (const std::optional<SingleByteTable> table = single_byte_table(fCode.encoding, file)) {
                require_whole_characters_at_line_ends(body, *table, fCode.encoding, file);
                require_substitutions_outside_characters(body, build_substitutions(), fCode.encoding, file);
            }
        }
    }
    const std::string_view text = fCode.utf8_text ? body : std::string_view(decoded);

    // Every output byte exists before the file is opened for writing.
    TextEncoder encoder(fCode.encoding, file, bytes.size() + bytes.size() / 8);
    return {fCode.encoding, clean_and_encode(text, encoder)};
}

}  // namespace velmora
