// Arbitrary bytes through decoding, line preparation and the clean-up pass.
// What must hold of any result: no sanitizer report, no two adjacent empty
// lines, no page-number line left, agreement with the literal index walks,
// and a second pass that changes nothing.
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <string_view>

#include "../literal_pass.h"
#include "encoding_detection.h"
#include "line_reader.h"
#include "text_codec.h"
#include "velmora/engine.h"

namespace {

void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

// The first byte picks how the rest is read.
constexpr const char* kEncodings[] = {"UTF-8", "UTF-8-SIG", "UTF-16", "UTF-32", "BIG5",
                                      "ASCII", "WINDOWS-1252", "ISO-2022-JP", "GB18030"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t choice = data[0] % (std::size(kEncodings) + 1);
    std::string encoding;
    if (choice == std::size(kEncodings)) {
        const velmora::EncodingName detected = velmora::detect_encoding(bytes);
        encoding = detected ? *detected : "UTF-8";
    } else {
        encoding = kEncodings[choice];
    }

    std::string text;
    try {
        text = velmora::decode_text(bytes, encoding, "fuzz.brl");
    } catch (const velmora::CleanupError&) {
        return 0;  // refused input: nothing more to check
    }

    velmora::LineList lines = velmora::read_prepared_lines(text);
    const std::vector<std::string> prepared = lines.to_vector();
    velmora::cleanup_pass(lines);

    for (std::size_t i = 0; i < lines.size(); ++i) {
        require(!velmora::is_page_line(lines[i]), "a page-number line is left");
        require(i == 0 || !lines[i].empty() || !lines[i - 1].empty(), "two adjacent empty lines");
    }
    if (prepared.size() <= 256) {
        require(lines.to_vector() == velmora::testing::literal_pass(prepared), "differs from the index walks");
    }
    velmora::LineList again = lines;
    velmora::cleanup_pass(again);
    require(again == lines, "a second pass changes the result");
    return 0;
}
