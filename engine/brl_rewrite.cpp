// The per-file operation: detect, decode, clean, encode, rewrite in place.
#include "cleanup_pass.h"
#include "default_encoding.h"
#include "encoding_detection.h"
#include "file_io.h"
#include "line_reader.h"
#include "line_rules.h"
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
    // One read serves detection and decoding, so what was detected is what is decoded.
    const std::string original = read_file_bytes(path);
    const EncodingName fCode = detect_encoding(original);
    const std::string encoding = fCode ? *fCode : platform_default_encoding();

    LineList fLines = read_prepared_lines(decode_text(original, encoding, path));
    remove_blank_lines(fLines);

    // Every output byte exists before the file is opened for writing.
    const std::string cleaned =
        encode_converting_page_lines(fLines, encoding, path, original.size() + original.size() / 8);
    if (cleaned == original) return;
    rewrite_file_in_place(path, original, cleaned);
}

}  // namespace velmora
