// The text codec on iconv (glibc's, or GNU libiconv where the C library has none).
// UTF-8 and ASCII, by far the most common, take a direct path: glibc's iconv
// manages some tens of megabytes a second, a plain validation gigabytes.
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <utf8/unchecked.h>

#include "encoding_names.h"
#include "failure_messages.h"
#include "text_checks.h"
#include "text_codec.h"
#include "velmora/engine.h"

namespace velmora {

namespace {

// Which encodings bypass iconv; none means the text goes through a conversion descriptor.
enum class DirectForm { none, utf8, ascii };

// Compares the name in upper case, so "utf8" and "UTF-8" both take the direct path; a name not
// listed here falls to iconv.
DirectForm direct_form(const std::string& codec_name)
{
    const std::string key = upper_case(codec_name);
    if (key == "UTF-8" || key == "UTF8") return DirectForm::utf8;
    if (key == "ASCII" || key == "US-ASCII" || key == "ANSI_X3.4-1968") return DirectForm::ascii;
    return DirectForm::none;
}

// glibc declares iconv's input as char**, some libiconv builds as const char**.
template <class Input>
std::size_t call_iconv(std::size_t (*convert)(iconv_t, Input, std::size_t*, char**, std::size_t*),
                       iconv_t cd, const char** in, std::size_t* in_left, char** out, std::size_t* out_left)
{
    // Input is deduced from &iconv, so the cast fits either declaration; a null input passes
    // through unchanged.
    return convert(cd, const_cast<Input>(in), in_left, out, out_left);
}

// Turns iconv_open's failure value into an exception, so a returned descriptor is usable and the
// caller has to close it. The error carries `encoding`, not the codec names handed to iconv.
iconv_t open_codec(const std::string& to, const std::string& from, const std::string& encoding,
                   const std::filesystem::path& file)
{
    const iconv_t cd = iconv_open(to.c_str(), from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        throw no_codec(file, encoding, "本機沒有這種編碼的轉換器");
    }
    return cd;
}

// Closes a conversion descriptor on every way out.
class Codec {
public:
    explicit Codec(iconv_t cd) : cd_(cd) {}
    ~Codec() { iconv_close(cd_); }
    // A copy would close the same descriptor a second time.
    Codec(const Codec&) = delete;
    Codec& operator=(const Codec&) = delete;
    [[nodiscard]] iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

[[noreturn]] void throw_undecodable(const std::filesystem::path& file, const std::string& encoding,
                                    std::size_t offset)
{
    throw undecodable(file, encoding, offset);
}

}  // namespace

// Decodes the bytes after any byte-order mark to UTF-8, or throws with the offset of the first
// byte that does not decode. Offsets count from the start of `bytes`, so the mark's length is
// added back: a fault at 5 in the body behind a three-byte mark is reported at 8.
std::string decode_text(std::string_view bytes, const std::string& encoding, const std::filesystem::path& file)
{
    const EncodingForm form = reading_form(encoding, bytes);
    const std::string_view body = bytes.substr(form.mark.size());

    switch (direct_form(form.codec_name)) {
    case DirectForm::utf8:
        // The check returns the body's size when it finds nothing wrong; the bytes are then
        // already UTF-8 and are copied as they are.
        if (const std::size_t bad = first_invalid_utf8(body); bad != body.size()) {
            throw_undecodable(file, encoding, form.mark.size() + bad);
        }
        return std::string(body);
    case DirectForm::ascii:
        if (const std::size_t bad = first_non_ascii(body); bad != body.size()) {
            throw_undecodable(file, encoding, form.mark.size() + bad);
        }
        return std::string(body);
    case DirectForm::none:
        break;
    }

    const iconv_t cd = open_codec("UTF-8", form.codec_name, encoding, file);
    std::string text;
    // Half as much again fits two-byte characters that become three bytes in UTF-8; 100 bytes get
    // room for 166. The added 16 keeps the size above zero, so doubling it later always gains
    // room.
    text.resize(body.size() + body.size() / 2 + 16);
    const char* in = body.data();
    std::size_t in_left = body.size();
    std::size_t written = 0;
    // Converts the input first, then calls once more with null input to bring out what the codec
    // still holds back. Either phase may repeat when the buffer fills.
    for (bool flushing = false;;) {
        // Taken afresh each round, because growing the string may move its buffer.
        char* out = text.data() + written;
        std::size_t out_left = text.size() - written;
        const std::size_t result = flushing ? call_iconv(&iconv, cd, nullptr, nullptr, &out, &out_left)
                                            : call_iconv(&iconv, cd, &in, &in_left, &out, &out_left);
        // Saved at once, before another call can change errno.
        const int error = errno;
        // Counted before the result is looked at: iconv may have written output even when it
        // reports an error.
        written = text.size() - out_left;
        if (result != static_cast<std::size_t>(-1)) {
            if (flushing) break;
            flushing = true;
            continue;
        }
        if (error == E2BIG) {
            // iconv has already moved `in` past what it converted, so the next round resumes
            // there.
            text.resize(text.size() * 2);
            continue;
        }
        iconv_close(cd);
        // EILSEQ: an invalid sequence; EINVAL: the file ends inside one.
        throw_undecodable(file, encoding, form.mark.size() + static_cast<std::size_t>(in - body.data()));
    }
    iconv_close(cd);
    text.resize(written);
    return text;
}

// Encodes the text again and returns the offset in `bytes` where the result first differs, or
// nothing when both agree to the end.
std::optional<std::size_t> first_round_trip_difference(std::string_view text, std::string_view bytes,
                                                      const std::string& encoding, const std::filesystem::path& file)
{
    const Codec codec(open_codec(writing_form(encoding).codec_name, "UTF-8", encoding, file));
    // Encoded a block at a time and compared as it comes: no second copy of the file.
    char block[64 * 1024];
    const char* in = text.data();
    std::size_t in_left = text.size();
    std::size_t matched = 0;
    for (bool flushing = false;;) {
        char* out = block;
        std::size_t out_left = sizeof block;
        const std::size_t result = flushing ? call_iconv(&iconv, codec.get(), nullptr, nullptr, &out, &out_left)
                                            : call_iconv(&iconv, codec.get(), &in, &in_left, &out, &out_left);
        const int error = errno;
        const std::string_view produced(block, sizeof block - out_left);
        // matched grows only by output found equal, so it stays within bytes and substr cannot
        // throw. Near the end `expected` may be shorter than `produced`.
        const std::string_view expected = bytes.substr(matched, produced.size());
        const auto parted = std::mismatch(produced.begin(), produced.end(), expected.begin(), expected.end());
        // Output running past the end of bytes also counts as a difference: "abcd" against "abc"
        // gives 3.
        if (parted.first != produced.end()) return matched + static_cast<std::size_t>(parted.first - produced.begin());
        matched += produced.size();
        if (result == static_cast<std::size_t>(-1)) {
            // The block was compared already and can be overwritten; the next call goes on with
            // the remaining input.
            if (error == E2BIG) continue;
            return matched;  // a character the encoding cannot hold
        }
        if (flushing) break;
        flushing = true;
    }
    // The text ran out first; the bytes left over begin at matched.
    if (matched != bytes.size()) return matched;
    return std::nullopt;
}

// Feeds each byte value to the codec alone and records the code point it gives, or kNoCodePoint.
// Returns nothing as soon as a byte proves to be the start of a longer sequence.
std::optional<SingleByteTable> single_byte_table(const std::string& encoding, const std::filesystem::path& file)
{
    const Codec codec(open_codec("UTF-8", reading_form(encoding, {}).codec_name, encoding, file));
    SingleByteTable table{};
    for (unsigned value = 0; value < table.size(); ++value) {
        // Otherwise a shift left by one byte could alter how the next is read.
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
        // Empty output means the byte was consumed without standing for a character.
        if (result != static_cast<std::size_t>(-1) && !produced.empty()) {
            const char* it = produced.data();
            const auto code_point = static_cast<char32_t>(utf8::unchecked::next(it));
            // A byte giving several code points does not fit a one-to-one table and stays
            // kNoCodePoint.
            if (it == produced.data() + produced.size()) table[value] = code_point;
        }
    }
    return table;
}

// Collects the encoded file in bytes_. Direct encodings are appended as they come; others wait in
// pending_ until a block is full. finish() completes the work and hands the bytes over.
class TextEncoder::Impl {
public:
    Impl(const std::string& encoding, const std::filesystem::path& file, std::size_t size_hint)
        : encoding_(encoding), file_(file)
    {
        const EncodingForm form = writing_form(encoding);
        direct_ = direct_form(form.codec_name);
        if (direct_ == DirectForm::none) cd_ = open_codec(form.codec_name, "UTF-8", encoding, file);
        bytes_.reserve(size_hint + form.mark.size());
        // The mark has to stand before the text.
        bytes_.append(form.mark);
    }

    ~Impl()
    {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }

    // A piece must end on a character boundary: conversion may start after any of them, and a
    // character cut in half is refused as unencodable.
    void append(std::string_view utf8)
    {
        switch (direct_) {
        case DirectForm::utf8:
            bytes_.append(utf8);
            return;
        case DirectForm::ascii:  // checked once, in finish()
            bytes_.append(utf8);
            return;
        case DirectForm::none:
            pending_.append(utf8);
            if (pending_.size() >= kBlockSize) convert_pending();
            return;
        }
    }

    // Call once, after the last append(), since it moves the result out.
    std::string finish()
    {
        if (direct_ == DirectForm::ascii) {
            // All before `bad` is ASCII, so the rest starts at the first byte of the offending
            // character.
            if (const std::size_t bad = first_non_ascii(bytes_); bad != bytes_.size()) {
                throw_unencodable(std::string_view(bytes_).substr(bad));
            }
        }
        if (direct_ == DirectForm::none) {
            // Pending text goes first; the closing shift sequence belongs after the last
            // character.
            convert_pending();
            end_shift_state();
        }
        return std::move(bytes_);
    }

private:
    // Pieces are gathered so that iconv is called per block, not per line.
    static constexpr std::size_t kBlockSize = 64 * 1024;

    void convert_pending()
    {
        const char* in = pending_.data();
        std::size_t in_left = pending_.size();
        while (in_left != 0) {
            // On failure iconv leaves `in` at the character it could not convert, which is the one
            // the error names. needs_room just loops again.
            if (convert_step(&in, &in_left) == Step::failed) throw_unencodable(std::string_view(in, in_left));
        }
        pending_.clear();
    }

    // A null input ends the shift state of stateful encodings such as ISO-2022-JP.
    void end_shift_state()
    {
        Step step;
        while ((step = convert_step(nullptr, nullptr)) == Step::needs_room) {
        }
        // No input character is at fault here, so there is none to pass on.
        if (step == Step::failed) throw_unencodable({});
    }

    // needs_room asks for the same call again with the advanced pointers; failed covers every
    // other error.
    enum class Step { done, needs_room, failed };

    // One call of iconv with room to spare; E2BIG is answered by the next call.
    Step convert_step(const char** in, std::size_t* in_left)
    {
        const std::size_t written = bytes_.size();
        // Four bytes for each input byte plus 64: 100 bytes left give 464, a null input gives 64.
        const std::size_t room = (in_left ? *in_left : 0) * 4 + 64;
        bytes_.resize(written + room);
        char* out = bytes_.data() + written;
        std::size_t out_left = room;
        const std::size_t result = call_iconv(&iconv, cd_, in, in_left, &out, &out_left);
        const int error = errno;
        // Cuts the unused room off again, on errors too: from 10 bytes with 464 of room and 364
        // unused, 110 remain.
        bytes_.resize(written + room - out_left);
        if (result != static_cast<std::size_t>(-1)) return Step::done;
        return error == E2BIG ? Step::needs_room : Step::failed;
    }

    [[noreturn]] void throw_unencodable(std::string_view rest) const
    {
        throw unencodable(file_, encoding_, first_code_point(rest));
    }

    std::string encoding_;
    std::filesystem::path file_;
    DirectForm direct_ = DirectForm::none;
    // iconv_open's failure value is never a real descriptor, so it can mark "none open" for the
    // destructor.
    iconv_t cd_ = reinterpret_cast<iconv_t>(-1);
    std::string bytes_;
    std::string pending_;
};

TextEncoder::TextEncoder(const std::string& encoding, const std::filesystem::path& file, std::size_t size_hint)
    : impl_(std::make_unique<Impl>(encoding, file, size_hint))
{
}

// Defined here because destroying the unique_ptr needs the complete Impl.
TextEncoder::~TextEncoder() = default;

void TextEncoder::append(std::string_view utf8) { impl_->append(utf8); }

std::string TextEncoder::finish() { return impl_->finish(); }

}  // namespace velmora
