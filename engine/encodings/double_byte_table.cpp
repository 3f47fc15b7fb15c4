#include "encodings/double_byte_table.h"

#include <cstring>

#include "encodings/encoding_names.h"

namespace velmora {

namespace {

// Stateless, a character per byte or byte pair, and no encoder that joins a
// letter with the mark after it into one code (as Big5-HKSCS and the JIS X
// 0213 sets do): a line's text is then its characters' texts in order, and
// it encodes to their bytes in order. GB18030 also has four-byte characters.
bool is_plain_double_byte(const std::string& encoding)
{
    const std::string codec_name = upper_case(reading_form(encoding, {}).codec_name);
    return double_byte_code_page(codec_name) != 0 && codec_name != "GB18030";
}

std::size_t utf8_length(unsigned lead) { return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

bool is_one_character(std::string_view utf8)
{
    return !utf8.empty() && utf8.size() == utf8_length(static_cast<unsigned char>(utf8.front()));
}

// What the codec answers for one sequence of bytes.
struct Answer {
    enum class Kind { no_character, one_character, other } kind;
    std::string exact;  // the character's UTF-8, when it encodes back to exactly the bytes
};

class Asking {
public:
    explicit Asking(LineCodec& codec) : codec_(codec) {}

    Answer ask(std::string_view bytes)
    {
        if (codec_.decode(bytes, text_)) return {Answer::Kind::no_character, {}};
        if (!is_one_character(text_)) return {Answer::Kind::other, {}};
        back_.clear();
        const bool exact = !codec_.encode(text_, back_) && std::string_view(back_) == bytes;
        return {Answer::Kind::one_character, exact ? std::string(text_.begin(), text_.end()) : std::string()};
    }

private:
    LineCodec& codec_;
    ByteBuffer text_;
    ByteBuffer back_;
};

bool is_line_break(unsigned byte) { return byte == '\r' || byte == '\n'; }

}  // namespace

std::optional<DoubleByteTable> DoubleByteTable::ask(const std::string& encoding, LineCodec& codec)
{
    if (!is_plain_double_byte(encoding)) return std::nullopt;
    // A character of four bytes of UTF-8 is left to the codec.
    const auto character = [](const std::string& utf8) {
        Character kept;
        if (utf8.size() <= kept.utf8.size()) {
            std::memcpy(kept.utf8.data(), utf8.data(), utf8.size());
            kept.size = static_cast<unsigned char>(utf8.size());
        }
        return kept;
    };
    Asking asking(codec);
    // ASCII bytes are themselves, as the decoding below takes them to be.
    for (unsigned byte = 1; byte < 0x80; ++byte) {
        if (is_line_break(byte)) continue;
        const char c = static_cast<char>(byte);
        const Answer answer = asking.ask(std::string_view(&c, 1));
        if (answer.kind != Answer::Kind::one_character || answer.exact != std::string_view(&c, 1)) return std::nullopt;
    }
    DoubleByteTable table;
    for (unsigned high = 0x80; high < 0x100; ++high) {
        const char lead = static_cast<char>(high);
        const Answer single = asking.ask(std::string_view(&lead, 1));
        if (single.kind == Answer::Kind::other) return std::nullopt;
        table.singles_[high - 0x80] = character(single.exact);
        for (unsigned trail = 0; trail < 0x100; ++trail) {
            if (trail == 0 || is_line_break(trail)) continue;
            const char pair[2] = {lead, static_cast<char>(trail)};
            const Answer answer = asking.ask(std::string_view(pair, 2));
            if (answer.kind == Answer::Kind::no_character) continue;
            // A character of one byte that also begins one of two, or a pair
            // read as anything but one character: not the shape assumed.
            if (single.kind == Answer::Kind::one_character) {
                if (answer.kind == Answer::Kind::one_character) return std::nullopt;
                continue;  // the byte's character and then the trail's
            }
            if (answer.kind != Answer::Kind::one_character) return std::nullopt;
            table.pairs_[(high - 0x80) * 256 + trail] = character(answer.exact);
        }
    }
    return table;
}

std::optional<std::size_t> DoubleByteTable::decode_exact(std::string_view line, char* text) const
{
    char* out = text;
    const auto* in = reinterpret_cast<const unsigned char*>(line.data());
    const auto* const end = in + line.size();
    while (in != end) {
        const unsigned byte = *in;
        if (byte < 0x80) {
            *out++ = static_cast<char>(byte);
            ++in;
            continue;
        }
        const Character* found = &singles_[byte - 0x80];
        if (found->size == 0) {
            if (end - in < 2) return std::nullopt;
            found = &pairs_[(byte - 0x80) * 256 + in[1]];
            if (found->size == 0) return std::nullopt;
            ++in;
        }
        ++in;
        // All four bytes at once; the size byte is overwritten by what follows, or lies past the text.
        std::memcpy(out, found, sizeof *found);
        out += found->size;
    }
    return static_cast<std::size_t>(out - text);
}

}  // namespace velmora
