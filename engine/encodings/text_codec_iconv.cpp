// The text codec on iconv (glibc's, or GNU libiconv where the C library has none).
// UTF-8 and ASCII, by far the most common, take a direct path: glibc's iconv
// manages some tens of megabytes a second, a plain validation gigabytes.
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <utf8/unchecked.h>
#include <utility>
#include <vector>

#include "encodings/encoding_names.h"
#include "encodings/text_checks.h"
#include "encodings/text_codec.h"
#include "velmora/engine.h"

namespace velmora {

namespace {

enum class DirectForm { none, utf8, ascii };

DirectForm direct_form(const std::string& codec_name)
{
    if (names_utf8(codec_name)) return DirectForm::utf8;
    if (names_ascii(codec_name)) return DirectForm::ascii;
    return DirectForm::none;
}

// glibc declares iconv's input as char**, some libiconv builds as const char**.
template <class Input>
std::size_t call_iconv(std::size_t (*convert)(iconv_t, Input, std::size_t*, char**, std::size_t*),
                       iconv_t cd, const char** in, std::size_t* in_left, char** out, std::size_t* out_left)
{
    return convert(cd, const_cast<Input>(in), in_left, out, out_left);
}

// Text goes to iconv as UCS-4 in the host's byte order ("WCHAR_T"; glibc's
// own internal form): its UTF-8 reader costs several times more than this one.
constexpr const char* kWideText = "WCHAR_T";
static_assert(sizeof(wchar_t) == 4, "iconv's WCHAR_T is taken to be UCS-4");

// Appends the code points of valid UTF-8 text to `wide`. Written out rather
// than through utf8cpp, whose call per character was not inlined and cost
// twice the time on Big5 files.
void append_code_points(std::string_view utf8, std::wstring& wide)
{
    const std::size_t start = wide.size();
    wide.resize(start + utf8.size());  // never more code points than bytes
    wchar_t* out = wide.data() + start;
    const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = in + utf8.size();
    while (in != end) {
        const unsigned lead = *in;
        if (lead < 0x80) {
            *out++ = static_cast<wchar_t>(lead);
            in += 1;
        } else if (lead < 0xE0) {
            *out++ = static_cast<wchar_t>(((lead & 0x1Fu) << 6) | (in[1] & 0x3Fu));
            in += 2;
        } else if (lead < 0xF0) {
            *out++ = static_cast<wchar_t>(((lead & 0x0Fu) << 12) | ((in[1] & 0x3Fu) << 6) | (in[2] & 0x3Fu));
            in += 3;
        } else {
            *out++ = static_cast<wchar_t>(((lead & 0x07u) << 18) | ((in[1] & 0x3Fu) << 12) | ((in[2] & 0x3Fu) << 6) |
                                          (in[3] & 0x3Fu));
            in += 4;
        }
    }
    wide.resize(static_cast<std::size_t>(out - wide.data()));
}

// Appends code points, as iconv gives them, to UTF-8 text.
void append_utf8(std::wstring_view wide, ByteBuffer& utf8)
{
    const std::size_t start = utf8.size();
    utf8.resize(start + wide.size() * 4);  // room for the longest
    auto* out = reinterpret_cast<unsigned char*>(utf8.data() + start);
    for (const wchar_t unit : wide) {
        const auto c = static_cast<std::uint32_t>(unit);
        if (c < 0x80) {
            *out++ = static_cast<unsigned char>(c);
        } else if (c < 0x800) {
            *out++ = static_cast<unsigned char>(0xC0 | (c >> 6));
            *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *out++ = static_cast<unsigned char>(0xE0 | (c >> 12));
            *out++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else {
            *out++ = static_cast<unsigned char>(0xF0 | (c >> 18));
            *out++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
            *out++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        }
    }
    utf8.resize(static_cast<std::size_t>(reinterpret_cast<char*>(out) - utf8.data()));
}

// Output of one conversion call goes through a block of this size.
constexpr std::size_t kOutputBlock = 64 * 1024;

// Descriptors no longer in use, kept for the next conversion between the
// same two encodings: opening one loads its converter, and glibc unloads
// converters left unused, so a file tried in several readings would load
// them again and again.
class IdleCodecs {
public:
    IdleCodecs() = default;
    IdleCodecs(const IdleCodecs&) = delete;
    IdleCodecs& operator=(const IdleCodecs&) = delete;
    ~IdleCodecs()
    {
        for (auto& [key, descriptors] : idle_) {
            for (const iconv_t cd : descriptors) iconv_close(cd);
        }
    }

    iconv_t take(const std::string& to, const std::string& from)
    {
        const auto found = idle_.find({to, from});
        if (found == idle_.end() || found->second.empty()) return iconv_open(to.c_str(), from.c_str());
        const iconv_t cd = found->second.back();
        found->second.pop_back();
        call_iconv(&iconv, cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        return cd;
    }

    void give_back(const std::string& to, const std::string& from, iconv_t cd)
    {
        std::vector<iconv_t>& descriptors = idle_[{to, from}];
        if (descriptors.size() < kKept) {
            descriptors.push_back(cd);
        } else {
            iconv_close(cd);
        }
    }

private:
    static constexpr std::size_t kKept = 4;
    std::map<std::pair<std::string, std::string>, std::vector<iconv_t>> idle_;
};

IdleCodecs& idle_codecs()
{
    thread_local IdleCodecs idle;
    return idle;
}

// A conversion descriptor, given back for reuse on every way out.
class Codec {
public:
    // Opened only for an encoding has_codec() accepted, whose descriptor then
    // waits among the idle ones: failing now, iconv is out of resources.
    Codec(const std::string& to, const std::string& from) : to_(to), from_(from), cd_(idle_codecs().take(to, from))
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::bad_alloc();
    }
    ~Codec() { idle_codecs().give_back(to_, from_, cd_); }
    Codec(const Codec&) = delete;
    Codec& operator=(const Codec&) = delete;
    [[nodiscard]] iconv_t get() const { return cd_; }

private:
    std::string to_;
    std::string from_;
    iconv_t cd_;
};

// Decodes the bytes through the descriptor, from its initial state, and
// appends their text as UTF-8; a last call without input gives what a
// composing decoder (1258) holds back. The offset of the first byte that
// does not decode, or nothing.
std::optional<std::size_t> decode_through(iconv_t cd, std::string_view bytes, ByteBuffer& text)
{
    call_iconv(&iconv, cd, nullptr, nullptr, nullptr, nullptr);
    wchar_t block[kOutputBlock / sizeof(wchar_t)];
    const char* in = bytes.data();
    std::size_t in_left = bytes.size();
    for (bool flushing = false;;) {
        char* out = reinterpret_cast<char*>(block);
        std::size_t out_left = sizeof block;
        const std::size_t result = flushing ? call_iconv(&iconv, cd, nullptr, nullptr, &out, &out_left)
                                            : call_iconv(&iconv, cd, &in, &in_left, &out, &out_left);
        const int error = errno;
        append_utf8(std::wstring_view(block, (sizeof block - out_left) / sizeof(wchar_t)), text);
        if (result != static_cast<std::size_t>(-1)) {
            if (flushing) return std::nullopt;
            flushing = true;
            continue;
        }
        // EILSEQ: an invalid sequence; EINVAL: the bytes end inside one.
        if (error != E2BIG) return static_cast<std::size_t>(in - bytes.data());
    }
}

}  // namespace

bool has_codec(const std::string& encoding)
{
    const std::string codec_name = reading_form(encoding, {}).codec_name;
    if (direct_form(codec_name) != DirectForm::none) return true;
    const iconv_t cd = idle_codecs().take(kWideText, codec_name);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    idle_codecs().give_back(kWideText, codec_name, cd);
    return true;
}

std::optional<Refusal> missing_codec(const std::string& encoding)
{
    if (has_codec(encoding)) return std::nullopt;
    return Refusal::no_converter(encoding, Refusal::Missing::converter);
}

DecodedText try_decode_text(std::string_view bytes, const std::string& encoding, LocateFailure)
{
    const EncodingForm form = reading_form(encoding, bytes);
    const std::string_view body = bytes.substr(form.mark.size());
    const auto failed_at = [&](std::size_t offset) { return DecodedText{std::nullopt, form.mark.size() + offset}; };

    switch (direct_form(form.codec_name)) {
    case DirectForm::utf8:
        if (const std::size_t bad = first_invalid_utf8(body); bad != body.size()) return failed_at(bad);
        return {ByteBuffer(body)};
    case DirectForm::ascii:
        if (const std::size_t bad = first_non_ascii(body); bad != body.size()) return failed_at(bad);
        return {ByteBuffer(body)};
    case DirectForm::none:
        break;
    }

    const Codec codec(kWideText, form.codec_name);
    ByteBuffer text;
    text.reserve(body.size() + body.size() / 2 + 16);
    if (const std::optional<std::size_t> bad = decode_through(codec.get(), body, text)) return failed_at(*bad);
    return {std::move(text)};
}

std::optional<std::size_t> first_round_trip_difference(std::string_view text, std::string_view bytes,
                                                      const std::string& encoding)
{
    const Codec codec(writing_form(encoding).codec_name, kWideText);
    // Encoded a block at a time and compared as it comes: no second copy of the file.
    std::size_t matched = 0;
    // Compares what a call produced; the offset where it parts from the bytes, if it does.
    const auto compare = [&](std::string_view produced) -> std::optional<std::size_t> {
        const std::string_view expected = bytes.substr(matched, produced.size());
        const auto parted = std::mismatch(produced.begin(), produced.end(), expected.begin(), expected.end());
        if (parted.first != produced.end()) return matched + static_cast<std::size_t>(parted.first - produced.begin());
        matched += produced.size();
        return std::nullopt;
    };
    char block[kOutputBlock];
    std::wstring wide;
    for (std::size_t at = 0; at < text.size();) {
        // A piece of the text that ends between two characters.
        std::size_t end = std::min(text.size(), at + kOutputBlock / 4);
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
        wide.clear();
        append_code_points(text.substr(at, end - at), wide);
        at = end;
        const char* in = reinterpret_cast<const char*>(wide.data());
        std::size_t in_left = wide.size() * sizeof(wchar_t);
        while (in_left != 0) {
            char* out = block;
            std::size_t out_left = sizeof block;
            const std::size_t result = call_iconv(&iconv, codec.get(), &in, &in_left, &out, &out_left);
            const int error = errno;
            if (const auto parted = compare(std::string_view(block, sizeof block - out_left))) return parted;
            // A character the encoding cannot hold parts the two where it stands.
            if (result == static_cast<std::size_t>(-1) && error != E2BIG) return matched;
        }
    }
    for (;;) {  // the end of any shift state
        char* out = block;
        std::size_t out_left = sizeof block;
        const std::size_t result = call_iconv(&iconv, codec.get(), nullptr, nullptr, &out, &out_left);
        const int error = errno;
        if (const auto parted = compare(std::string_view(block, sizeof block - out_left))) return parted;
        if (result != static_cast<std::size_t>(-1)) break;
        if (error != E2BIG) return matched;
    }
    if (matched != bytes.size()) return matched;
    return std::nullopt;
}

std::optional<SingleByteTable> single_byte_table(const std::string& encoding)
{
    const Codec codec("UTF-8", reading_form(encoding, {}).codec_name);
    SingleByteTable table{};
    for (unsigned value = 0; value < table.size(); ++value) {
        call_iconv(&iconv, codec.get(), nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        const char byte = static_cast<char>(value);
        const char* in = &byte;
        std::size_t in_left = 1;
        char utf8[16];
        char* out = utf8;
        std::size_t out_left = sizeof utf8;
        const std::size_t result = call_iconv(&iconv, codec.get(), &in, &in_left, &out, &out_left);
        const int error = errno;
        // A byte that begins a longer sequence (or an escape) makes it multi-byte.
        if (result == static_cast<std::size_t>(-1) && error == EINVAL) return std::nullopt;
        const std::string_view produced(utf8, sizeof utf8 - out_left);
        table[value] = kNoCodePoint;
        if (result != static_cast<std::size_t>(-1) && !produced.empty()) {
            const char* it = produced.data();
            const auto code_point = static_cast<char32_t>(utf8::unchecked::next(it));
            if (it == produced.data() + produced.size()) table[value] = code_point;
        }
    }
    return table;
}

class TextEncoder::Impl {
public:
    Impl(const std::string& encoding, std::size_t expected_size) : encoding_(encoding)
    {
        const EncodingForm form = writing_form(encoding);
        direct_ = direct_form(form.codec_name);
        if (direct_ == DirectForm::none) codec_ = std::make_unique<Codec>(form.codec_name, kWideText);
        reserve_for(bytes_, expected_size + form.mark.size());
        bytes_.append(form.mark);
    }

    void append(std::string_view utf8)
    {
        if (failure_) return;
        switch (direct_) {
        case DirectForm::utf8:
            bytes_.append(utf8);
            return;
        case DirectForm::ascii:  // checked once, in finish()
            bytes_.append(utf8);
            return;
        case DirectForm::none:
            append_code_points(utf8, pending_);
            if (pending_.size() >= kBlockSize) convert_pending();
            return;
        }
    }

    OrRefusal<ByteBuffer> finish()
    {
        if (!failure_ && direct_ == DirectForm::ascii) {
            if (const std::size_t bad = first_non_ascii(bytes_); bad != bytes_.size()) {
                refuse_unencodable(first_code_point(std::string_view(bytes_).substr(bad)));
            }
        }
        if (!failure_ && direct_ == DirectForm::none) {
            convert_pending();
            if (!failure_) end_shift_state();
        }
        if (failure_) return *failure_;
        return std::move(bytes_);
    }

private:
    // Pieces are gathered so that iconv is called per block, not per line.
    static constexpr std::size_t kBlockSize = 16 * 1024;

    void convert_pending()
    {
        const char* in = reinterpret_cast<const char*>(pending_.data());
        std::size_t in_left = pending_.size() * sizeof(wchar_t);
        while (in_left != 0) {
            if (convert_step(&in, &in_left) == Step::failed) {
                wchar_t rejected = 0;
                std::memcpy(&rejected, in, sizeof rejected);
                refuse_unencodable(static_cast<char32_t>(rejected));
                return;
            }
        }
        pending_.clear();
    }

    // A null input ends the shift state of stateful encodings such as ISO-2022-JP.
    void end_shift_state()
    {
        Step step;
        while ((step = convert_step(nullptr, nullptr)) == Step::needs_room) {
        }
        if (step == Step::failed) refuse_unencodable(U'\uFFFD');
    }

    enum class Step { done, needs_room, failed };

    // One call of iconv into a block; E2BIG is answered by the next call.
    Step convert_step(const char** in, std::size_t* in_left)
    {
        char block[kOutputBlock];
        char* out = block;
        std::size_t out_left = sizeof block;
        const std::size_t result = call_iconv(&iconv, codec_->get(), in, in_left, &out, &out_left);
        const int error = errno;
        bytes_.append(block, sizeof block - out_left);
        if (result != static_cast<std::size_t>(-1)) return Step::done;
        return error == E2BIG ? Step::needs_room : Step::failed;
    }

    void refuse_unencodable(char32_t character)
    {
        failure_ = Refusal::unencodable_character(encoding_, character);
    }

    std::string encoding_;
    DirectForm direct_ = DirectForm::none;
    std::unique_ptr<Codec> codec_;
    ByteBuffer bytes_;
    std::wstring pending_;
    std::optional<Refusal> failure_;
};

TextEncoder::TextEncoder(const std::string& encoding, std::size_t expected_size)
    : impl_(std::make_unique<Impl>(encoding, expected_size))
{
}

TextEncoder::~TextEncoder() = default;

void TextEncoder::append(std::string_view utf8) { impl_->append(utf8); }

OrRefusal<ByteBuffer> TextEncoder::finish() { return impl_->finish(); }

class LineCodec::Impl {
public:
    explicit Impl(const std::string& encoding)
    {
        const std::string codec_name = reading_form(encoding, {}).codec_name;
        direct_ = direct_form(codec_name);
        if (direct_ != DirectForm::none) return;
        decoder_ = std::make_unique<Codec>(kWideText, codec_name);
        encoder_ = std::make_unique<Codec>(codec_name, kWideText);
    }

    // iconv reports only what the text holds: its converters never fail otherwise.
    const std::optional<Refusal>& failure() const { return failure_; }

    std::optional<std::size_t> decode(std::string_view line, ByteBuffer& text)
    {
        text.clear();
        if (direct_ != DirectForm::none) {
            const std::size_t bad = direct_ == DirectForm::utf8 ? first_invalid_utf8(line) : first_non_ascii(line);
            if (bad != line.size()) return bad;
            text.assign(line);
            return std::nullopt;
        }
        return decode_through(decoder_->get(), line, text);
    }

    std::optional<char32_t> encode(std::string_view text, ByteBuffer& bytes)
    {
        if (direct_ == DirectForm::utf8) {
            bytes.append(text);
            return std::nullopt;
        }
        if (direct_ == DirectForm::ascii) {
            if (const std::size_t bad = first_non_ascii(text); bad != text.size()) {
                return first_code_point(text.substr(bad));
            }
            bytes.append(text);
            return std::nullopt;
        }
        wide_.clear();
        append_code_points(text, wide_);
        const char* in = reinterpret_cast<const char*>(wide_.data());
        std::size_t in_left = wide_.size() * sizeof(wchar_t);
        while (in_left != 0) {
            char block[kOutputBlock];
            char* out = block;
            std::size_t out_left = sizeof block;
            const std::size_t result = call_iconv(&iconv, encoder_->get(), &in, &in_left, &out, &out_left);
            const int error = errno;
            bytes.append(block, sizeof block - out_left);
            if (result == static_cast<std::size_t>(-1) && error != E2BIG) {
                wchar_t rejected = 0;
                std::memcpy(&rejected, in, sizeof rejected);
                return static_cast<char32_t>(rejected);
            }
        }
        for (;;) {  // whatever the encoder holds back
            char block[kOutputBlock];
            char* out = block;
            std::size_t out_left = sizeof block;
            const std::size_t result = call_iconv(&iconv, encoder_->get(), nullptr, nullptr, &out, &out_left);
            const int error = errno;
            bytes.append(block, sizeof block - out_left);
            if (result != static_cast<std::size_t>(-1)) return std::nullopt;
            if (error != E2BIG) return U'\uFFFD';
        }
    }

private:
    DirectForm direct_ = DirectForm::none;
    std::unique_ptr<Codec> decoder_;
    std::unique_ptr<Codec> encoder_;
    std::wstring wide_;
    std::optional<Refusal> failure_;
};

LineCodec::LineCodec(const std::string& encoding) : impl_(std::make_unique<Impl>(encoding)) {}

LineCodec::~LineCodec() = default;

std::optional<std::size_t> LineCodec::decode(std::string_view line, ByteBuffer& text)
{
    return impl_->decode(line, text);
}

std::optional<char32_t> LineCodec::encode(std::string_view text, ByteBuffer& bytes)
{
    return impl_->encode(text, bytes);
}

const std::optional<Refusal>& LineCodec::failure() const { return impl_->failure(); }

}  // namespace velmora
