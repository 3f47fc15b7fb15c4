// The text codec on Windows' code-page functions. UTF-8, ASCII, UTF-16 and
// UTF-32 take direct paths: Windows has no code-page functions for UTF-16 and
// UTF-32, and the direct paths check UTF-8 and ASCII exactly as on Linux.
//
// Strictness: decoding asks for MB_ERR_INVALID_CHARS, encoding for
// WC_NO_BEST_FIT_CHARS and checks the used-default flag. Some code pages
// (GB18030, HZ, the ISO-2022 family) refuse those flags; there every
// conversion is converted back and compared instead.
#include "windows_api.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>
#include <variant>
#include <utf8/core.h>
#include <utf8/unchecked.h>

#include "encodings/encoding_names.h"
#include "encodings/text_checks.h"
#include "encodings/text_codec.h"
#include "velmora/engine.h"

namespace velmora {

namespace {

// Every name the detector reports that Windows has a code page for. EUC-TW,
// ISO-2022-CN, ISO-8859-10, ISO-8859-16 and VISCII have none. GB2312 text is
// read as GBK (936), its superset, because the detector names GBK text GB2312;
// ISO-8859-11 and TIS-620 likewise as Windows' Thai (874).
constexpr std::array<std::pair<std::string_view, UINT>, 43> kCodePages{{
    {"BIG5", 950},
    {"CP949", 949},
    {"EUC-JP", 20932},
    {"EUC-KR", 51949},
    {"GB18030", 54936},
    {"GB2312", 936},
    {"HZ-GB-2312", 52936},
    {"IBM852", 852},
    {"IBM855", 855},
    {"IBM866", 866},
    {"ISO-2022-JP", 50220},
    {"ISO-2022-KR", 50225},
    {"ISO-8859-1", 28591},
    {"ISO-8859-2", 28592},
    {"ISO-8859-3", 28593},
    {"ISO-8859-4", 28594},
    {"ISO-8859-5", 28595},
    {"ISO-8859-6", 28596},
    {"ISO-8859-7", 28597},
    {"ISO-8859-8", 28598},
    {"ISO-8859-9", 28599},
    {"ISO-8859-11", 874},
    {"ISO-8859-13", 28603},
    {"ISO-8859-15", 28605},
    {"KOI8-R", 20866},
    {"MAC-CENTRALEUROPE", 10029},
    {"MAC-CYRILLIC", 10007},
    {"SHIFT_JIS", 932},
    {"SJIS", 932},
    {"TIS-620", 874},
    {"UHC", 949},
    {"WINDOWS-874", 874},
    {"WINDOWS-1250", 1250},
    {"WINDOWS-1251", 1251},
    {"WINDOWS-1252", 1252},
    {"WINDOWS-1253", 1253},
    {"WINDOWS-1254", 1254},
    {"WINDOWS-1255", 1255},
    {"WINDOWS-1256", 1256},
    {"WINDOWS-1257", 1257},
    {"WINDOWS-1258", 1258},
    {"US-ASCII", 20127},
    {"CP936", 936},
}};

// Code pages whose conversions take no flags at all.
bool takes_no_flags(UINT code_page)
{
    return code_page == 42 || (code_page >= 50220 && code_page <= 50229) || code_page == 52936 ||
           code_page == 54936 || (code_page >= 57002 && code_page <= 57011) || code_page == 65000;
}

// The code page for a codec name; "CP" and a number, as the platform default
// is named, stands for that code page.
std::optional<UINT> code_page_for(const std::string& codec_name)
{
    const std::string key = upper_case(codec_name);
    for (const auto& [name, code_page] : kCodePages) {
        if (key == name) return code_page;
    }
    if (key.size() > 2 && key.starts_with("CP")) {
        UINT number = 0;
        const auto [end, error] = std::from_chars(key.data() + 2, key.data() + key.size(), number);
        if (error == std::errc() && end == key.data() + key.size()) return number;
    }
    return std::nullopt;
}

enum class DirectForm { none, utf8, ascii, utf16le, utf16be, utf32le, utf32be };

DirectForm direct_form(const std::string& codec_name)
{
    if (names_utf8(codec_name)) return DirectForm::utf8;
    if (names_ascii(codec_name)) return DirectForm::ascii;
    const std::string key = upper_case(codec_name);
    if (key == "UTF-16LE") return DirectForm::utf16le;
    if (key == "UTF-16BE") return DirectForm::utf16be;
    if (key == "UTF-32LE") return DirectForm::utf32le;
    if (key == "UTF-32BE") return DirectForm::utf32be;
    return DirectForm::none;
}

// The code page installed here for the codec name, or why there is none.
OrRefusal<UINT> installed_code_page(const std::string& codec_name, const std::string& encoding)
{
    const std::optional<UINT> code_page = code_page_for(codec_name);
    if (!code_page) return Refusal::no_converter(encoding, Refusal::Missing::code_page);
    if (!IsValidCodePage(*code_page)) {
        return Refusal::no_converter(encoding, Refusal::Missing::code_page_not_installed, *code_page);
    }
    return *code_page;
}

// Puts the code page, or why there is none, where a converter keeps them.
void take(const OrRefusal<UINT>& installed, UINT& code_page, std::optional<Refusal>& failure)
{
    if (const auto* missing = std::get_if<Refusal>(&installed)) {
        failure = *missing;
    } else {
        code_page = std::get<UINT>(installed);
    }
}

// What a conversion of more than the system takes at once is refused with.
std::optional<Refusal> too_large(std::size_t size, const std::string& encoding)
{
    if (size <= static_cast<std::size_t>(INT_MAX)) return std::nullopt;
    return Refusal::converter_failed(Refusal::Why::too_large_to_convert, encoding);
}

Refusal conversion_failed(const std::string& encoding, DWORD error)
{
    return Refusal::converter_failed(Refusal::Why::conversion_failed, encoding, error);
}

// UTF-16 and UTF-32 in either byte order. Returns the offset of the first unit
// that is no character (a lone surrogate, a value past U+10FFFF, a cut-off unit).
std::optional<std::size_t> decode_utf16_or_32(std::string_view bytes, std::size_t unit, bool big_endian,
                                              ByteBuffer& text)
{
    const auto read_unit = [&](std::size_t at) {
        char32_t value = 0;
        for (std::size_t i = 0; i < unit; ++i) {
            const auto byte = static_cast<unsigned char>(bytes[at + (big_endian ? i : unit - 1 - i)]);
            value = (value << 8) | byte;
        }
        return value;
    };
    text.reserve(bytes.size());
    std::size_t at = 0;
    for (; at + unit <= bytes.size(); at += unit) {
        char32_t c = read_unit(at);
        if (unit == 2 && c >= 0xD800 && c <= 0xDBFF) {
            if (at + 4 > bytes.size()) return at;
            const char32_t low = read_unit(at + 2);
            if (low < 0xDC00 || low > 0xDFFF) return at;
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            at += 2;
        } else if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
            return at;
        }
        utf8::unchecked::append(static_cast<std::uint32_t>(c), std::back_inserter(text));
    }
    if (at != bytes.size()) return at;
    return std::nullopt;
}

void encode_utf16_or_32(std::string_view utf8, std::size_t unit, bool big_endian, ByteBuffer& bytes)
{
    const auto put_unit = [&](char32_t value) {
        for (std::size_t i = 0; i < unit; ++i) {
            const std::size_t shift = 8 * (big_endian ? unit - 1 - i : i);
            bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
        }
    };
    for (auto it = utf8.begin(); it != utf8.end();) {
        const auto c = static_cast<char32_t>(utf8::unchecked::next(it));
        if (unit == 2 && c >= 0x10000) {
            put_unit(0xD800 + ((c - 0x10000) >> 10));
            put_unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            put_unit(c);
        }
    }
}

// The error a refused conversion leaves, read right after the call that failed.
DWORD error_after_failure()
{
    const DWORD error = GetLastError();
    return error != 0 ? error : ERROR_NO_UNICODE_TRANSLATION;
}

// MultiByteToWideChar over the whole input; nullopt, with the reason in
// `error`, when it refuses it.
std::optional<std::wstring> to_wide(UINT code_page, DWORD flags, std::string_view bytes, DWORD& error)
{
    error = 0;
    if (bytes.empty()) return std::wstring();
    const int length = static_cast<int>(bytes.size());
    const int needed = MultiByteToWideChar(code_page, flags, bytes.data(), length, nullptr, 0);
    if (needed <= 0) {
        error = error_after_failure();
        return std::nullopt;
    }
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    if (MultiByteToWideChar(code_page, flags, bytes.data(), length, wide.data(), needed) != needed) {
        error = error_after_failure();
        return std::nullopt;
    }
    return wide;
}

std::optional<std::wstring> to_wide(UINT code_page, DWORD flags, std::string_view bytes)
{
    DWORD ignored = 0;
    return to_wide(code_page, flags, bytes, ignored);
}

// WideCharToMultiByte over the whole input; nullopt, with the reason in
// `error`, when it refuses it or, where the flag can be asked for, when a
// character had to be replaced.
std::optional<std::string> from_wide(UINT code_page, bool strict, std::wstring_view wide, DWORD& error)
{
    error = 0;
    if (wide.empty()) return std::string();
    const int length = static_cast<int>(wide.size());
    const DWORD flags = strict ? WC_NO_BEST_FIT_CHARS : 0;
    BOOL used_default = FALSE;
    BOOL* used_default_flag = strict ? &used_default : nullptr;
    const int needed =
        WideCharToMultiByte(code_page, flags, wide.data(), length, nullptr, 0, nullptr, used_default_flag);
    if (needed <= 0) {
        error = error_after_failure();
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(needed), '\0');
    if (WideCharToMultiByte(code_page, flags, wide.data(), length, bytes.data(), needed, nullptr,
                            used_default_flag) != needed) {
        error = error_after_failure();
        return std::nullopt;
    }
    if (used_default) {
        error = ERROR_NO_UNICODE_TRANSLATION;
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> from_wide(UINT code_page, bool strict, std::wstring_view wide)
{
    DWORD ignored = 0;
    return from_wide(code_page, strict, wide, ignored);
}

// Where strict flags are refused: converting back must give the input again.
std::optional<std::wstring> to_wide_round_trip(UINT code_page, std::string_view bytes, DWORD& error)
{
    std::optional<std::wstring> wide = to_wide(code_page, 0, bytes, error);
    if (wide && from_wide(code_page, false, *wide) != bytes) {
        error = ERROR_NO_UNICODE_TRANSLATION;
        return std::nullopt;
    }
    return wide;
}

std::optional<std::string> from_wide_round_trip(UINT code_page, std::wstring_view wide, DWORD& error)
{
    std::optional<std::string> bytes = from_wide(code_page, false, wide, error);
    if (bytes && to_wide(code_page, 0, *bytes) != wide) {
        error = ERROR_NO_UNICODE_TRANSLATION;
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> from_wide_round_trip(UINT code_page, std::wstring_view wide)
{
    DWORD ignored = 0;
    return from_wide_round_trip(code_page, wide, ignored);
}

// Strict conversions, or, for a code page found to refuse the strict flags
// (`round_trip` is then set for the conversions that follow), conversions
// checked by converting back.
std::optional<std::wstring> strict_to_wide(UINT code_page, bool& round_trip, std::string_view bytes, DWORD& error)
{
    if (!round_trip) {
        std::optional<std::wstring> wide = to_wide(code_page, MB_ERR_INVALID_CHARS, bytes, error);
        if (wide || error != ERROR_INVALID_FLAGS) return wide;
        round_trip = true;
    }
    return to_wide_round_trip(code_page, bytes, error);
}

std::optional<std::string> strict_from_wide(UINT code_page, bool& round_trip, std::wstring_view wide, DWORD& error)
{
    if (!round_trip) {
        std::optional<std::string> bytes = from_wide(code_page, true, wide, error);
        if (bytes || error != ERROR_INVALID_FLAGS) return bytes;
        round_trip = true;
    }
    return from_wide_round_trip(code_page, wide, error);
}

// The offset of the first byte that does not decode, found one character at
// a time (a character is the shortest run of bytes that decodes on its own).
std::size_t first_undecodable(UINT code_page, bool round_trip, std::string_view bytes)
{
    if (round_trip) {
        // Shift states tie bytes together: the first byte that does not come back.
        const std::optional<std::wstring> wide = to_wide(code_page, 0, bytes);
        const std::optional<std::string> back = wide ? from_wide(code_page, false, *wide) : std::nullopt;
        if (!back) return 0;
        return static_cast<std::size_t>(std::mismatch(bytes.begin(), bytes.end(), back->begin(), back->end()).first -
                                        bytes.begin());
    }
    CPINFO info{};
    const std::size_t longest = GetCPInfo(code_page, &info) ? std::max<std::size_t>(info.MaxCharSize, 1) : 4;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t length = 1;
        while (length <= longest && at + length <= bytes.size() &&
               !to_wide(code_page, MB_ERR_INVALID_CHARS, bytes.substr(at, length))) {
            ++length;
        }
        if (length > longest || at + length > bytes.size()) return at;
        at += length;
    }
    return bytes.size();
}

// The first character of the text that the code page cannot hold, tried one at a time.
char32_t first_unencodable(UINT code_page, bool round_trip, std::wstring_view wide)
{
    for (std::size_t at = 0; at < wide.size();) {
        const bool pair = at + 1 < wide.size() && wide[at] >= 0xD800 && wide[at] <= 0xDBFF;
        const std::wstring_view one = wide.substr(at, pair ? 2 : 1);
        const bool fits = round_trip ? from_wide_round_trip(code_page, one).has_value()
                                     : from_wide(code_page, true, one).has_value();
        if (!fits) {
            return pair ? 0x10000 + ((static_cast<char32_t>(one[0]) - 0xD800) << 10) + (one[1] - 0xDC00)
                        : static_cast<char32_t>(one[0]);
        }
        at += one.size();
    }
    return 0xFFFD;
}

}  // namespace

bool has_codec(const std::string& encoding)
{
    const std::string codec_name = reading_form(encoding, {}).codec_name;
    if (direct_form(codec_name) != DirectForm::none) return true;
    const std::optional<UINT> code_page = code_page_for(codec_name);
    return code_page && IsValidCodePage(*code_page);
}

std::optional<Refusal> missing_codec(const std::string& encoding)
{
    const std::string codec_name = reading_form(encoding, {}).codec_name;
    if (direct_form(codec_name) != DirectForm::none) return std::nullopt;
    const OrRefusal<UINT> code_page = installed_code_page(codec_name, encoding);
    if (const auto* missing = std::get_if<Refusal>(&code_page)) return *missing;
    return std::nullopt;
}

DecodedText try_decode_text(std::string_view bytes, const std::string& encoding, LocateFailure locate)
{
    const EncodingForm form = reading_form(encoding, bytes);
    const std::string_view body = bytes.substr(form.mark.size());
    const DirectForm direct = direct_form(form.codec_name);
    const auto failed_at = [&](std::size_t offset) { return DecodedText{std::nullopt, form.mark.size() + offset}; };

    switch (direct) {
    case DirectForm::utf8:
        if (const std::size_t bad = first_invalid_utf8(body); bad != body.size()) return failed_at(bad);
        return {ByteBuffer(body)};
    case DirectForm::ascii:
        if (const std::size_t bad = first_non_ascii(body); bad != body.size()) return failed_at(bad);
        return {ByteBuffer(body)};
    case DirectForm::utf16le:
    case DirectForm::utf16be:
    case DirectForm::utf32le:
    case DirectForm::utf32be: {
        const bool utf16 = direct == DirectForm::utf16le || direct == DirectForm::utf16be;
        const bool big_endian = direct == DirectForm::utf16be || direct == DirectForm::utf32be;
        ByteBuffer text;
        if (const auto bad = decode_utf16_or_32(body, utf16 ? 2 : 4, big_endian, text)) return failed_at(*bad);
        return {std::move(text)};
    }
    case DirectForm::none:
        break;
    }

    const OrRefusal<UINT> installed = installed_code_page(form.codec_name, encoding);
    if (const auto* missing = std::get_if<Refusal>(&installed)) return DecodedText(*missing);
    if (std::optional<Refusal> refusal = too_large(body.size(), encoding)) return DecodedText(*refusal);
    const UINT code_page = std::get<UINT>(installed);
    bool round_trip = takes_no_flags(code_page);
    DWORD error = 0;
    const std::optional<std::wstring> wide = strict_to_wide(code_page, round_trip, body, error);
    if (!wide) {
        if (error != ERROR_NO_UNICODE_TRANSLATION) return DecodedText(conversion_failed(encoding, error));
        // Found a character at a time: only where the message needs it.
        return failed_at(locate == LocateFailure::yes ? first_undecodable(code_page, round_trip, body) : 0);
    }
    ByteBuffer text;
    text.reserve(wide->size() * 3 / 2);
    utf8::unchecked::utf16to8(wide->begin(), wide->end(), std::back_inserter(text));
    return {std::move(text)};
}

std::optional<std::size_t> first_round_trip_difference(std::string_view text, std::string_view bytes,
                                                      const std::string& encoding)
{
    const std::string codec_name = writing_form(encoding).codec_name;
    // What cannot be converted back cannot be known to give the bytes back.
    const OrRefusal<UINT> installed = installed_code_page(codec_name, encoding);
    if (std::holds_alternative<Refusal>(installed)) return 0;
    const UINT code_page = std::get<UINT>(installed);
    std::wstring wide;
    wide.reserve(text.size());
    utf8::unchecked::utf8to16(text.begin(), text.end(), std::back_inserter(wide));
    // Text these code pages decoded has no more UTF-16 units than the bytes it
    // came from, which the decoding took in one call: this holds only for text
    // from elsewhere.
    if (too_large(wide.size(), encoding)) return 0;
    // No strict flags: a character the code page lacks comes out as something
    // else, and so parts the two where it stands.
    const std::optional<std::string> back = from_wide(code_page, false, wide);
    if (!back) return 0;
    const auto parted = std::mismatch(bytes.begin(), bytes.end(), back->begin(), back->end());
    if (parted.first == bytes.end() && parted.second == back->end()) return std::nullopt;
    return static_cast<std::size_t>(parted.first - bytes.begin());
}

std::optional<SingleByteTable> single_byte_table(const std::string& encoding)
{
    const std::string codec_name = reading_form(encoding, {}).codec_name;
    const OrRefusal<UINT> installed = installed_code_page(codec_name, encoding);
    if (std::holds_alternative<Refusal>(installed)) return std::nullopt;
    const UINT code_page = std::get<UINT>(installed);
    CPINFO info{};
    if (!GetCPInfo(code_page, &info) || info.MaxCharSize != 1) return std::nullopt;
    SingleByteTable table{};
    for (unsigned value = 0; value < table.size(); ++value) {
        const char byte = static_cast<char>(value);
        wchar_t wide[2] = {};
        const int length = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, &byte, 1, wide, 2);
        table[value] = length == 1 && (wide[0] < 0xD800 || wide[0] > 0xDFFF) ? static_cast<char32_t>(wide[0])
                                                                             : kNoCodePoint;
    }
    return table;
}

class TextEncoder::Impl {
public:
    Impl(const std::string& encoding, std::size_t expected_size) : encoding_(encoding)
    {
        const EncodingForm form = writing_form(encoding);
        direct_ = direct_form(form.codec_name);
        if (direct_ == DirectForm::none) {
            take(installed_code_page(form.codec_name, encoding), code_page_, failure_);
            round_trip_ = takes_no_flags(code_page_);
        }
        reserve_for(bytes_, expected_size + form.mark.size());
        bytes_.append(form.mark);
    }

    void append(std::string_view utf8)
    {
        if (failure_) return;
        switch (direct_) {
        case DirectForm::utf8:
        case DirectForm::ascii:  // checked once, in finish()
            bytes_.append(utf8);
            return;
        case DirectForm::utf16le:
            encode_utf16_or_32(utf8, 2, false, bytes_);
            return;
        case DirectForm::utf16be:
            encode_utf16_or_32(utf8, 2, true, bytes_);
            return;
        case DirectForm::utf32le:
            encode_utf16_or_32(utf8, 4, false, bytes_);
            return;
        case DirectForm::utf32be:
            encode_utf16_or_32(utf8, 4, true, bytes_);
            return;
        case DirectForm::none:
            // Converted in one call at the end, so that shift states run across lines as in the file.
            utf8::unchecked::utf8to16(utf8.begin(), utf8.end(), std::back_inserter(pending_));
            return;
        }
    }

    OrRefusal<ByteBuffer> finish()
    {
        if (failure_) return *failure_;
        if (direct_ == DirectForm::ascii) {
            if (const std::size_t bad = first_non_ascii(bytes_); bad != bytes_.size()) {
                return Refusal::unencodable_character(encoding_, first_code_point(std::string_view(bytes_).substr(bad)));
            }
        }
        if (direct_ == DirectForm::none) {
            if (std::optional<Refusal> refusal = too_large(pending_.size(), encoding_)) return *refusal;
            DWORD error = 0;
            const std::optional<std::string> converted = strict_from_wide(code_page_, round_trip_, pending_, error);
            if (!converted) {
                if (error != ERROR_NO_UNICODE_TRANSLATION) return conversion_failed(encoding_, error);
                return Refusal::unencodable_character(encoding_, first_unencodable(code_page_, round_trip_, pending_));
            }
            bytes_.append(*converted);
        }
        return std::move(bytes_);
    }

private:
    std::string encoding_;
    std::optional<Refusal> failure_;  // no code page for the encoding
    DirectForm direct_ = DirectForm::none;
    UINT code_page_ = 0;
    bool round_trip_ = false;
    ByteBuffer bytes_;
    std::wstring pending_;
};

TextEncoder::TextEncoder(const std::string& encoding, std::size_t expected_size)
    : impl_(std::make_unique<Impl>(encoding, expected_size))
{
}

TextEncoder::~TextEncoder() = default;

void TextEncoder::append(std::string_view utf8) { impl_->append(utf8); }

OrRefusal<ByteBuffer> TextEncoder::finish() { return impl_->finish(); }

// A line at a time through the same strict conversions; code pages refusing
// the strict flags (GB18030) convert back and compare instead.
class LineCodec::Impl {
public:
    explicit Impl(const std::string& encoding) : encoding_(encoding)
    {
        const std::string codec_name = reading_form(encoding, {}).codec_name;
        direct_ = direct_form(codec_name);
        if (direct_ != DirectForm::none) return;
        take(installed_code_page(codec_name, encoding), code_page_, failure_);
        round_trip_ = takes_no_flags(code_page_);
    }

    const std::optional<Refusal>& failure() const { return failure_; }

    std::optional<std::size_t> decode(std::string_view line, ByteBuffer& text)
    {
        text.clear();
        if (direct_ == DirectForm::utf8 || direct_ == DirectForm::ascii) {
            const std::size_t bad = direct_ == DirectForm::utf8 ? first_invalid_utf8(line) : first_non_ascii(line);
            if (bad != line.size()) return bad;
            text.assign(line);
            return std::nullopt;
        }
        if (failure_ || (failure_ = too_large(line.size(), encoding_))) return 0;
        DWORD error = 0;
        const std::optional<std::wstring> wide = strict_to_wide(code_page_, round_trip_, line, error);
        if (!wide) {
            if (error != ERROR_NO_UNICODE_TRANSLATION) {
                failure_ = conversion_failed(encoding_, error);
                return 0;
            }
            return first_undecodable(code_page_, round_trip_, line);
        }
        utf8::unchecked::utf16to8(wide->begin(), wide->end(), std::back_inserter(text));
        return std::nullopt;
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
        if (failure_ || (failure_ = too_large(text.size(), encoding_))) return U'\uFFFD';
        wide_.clear();
        utf8::unchecked::utf8to16(text.begin(), text.end(), std::back_inserter(wide_));
        DWORD error = 0;
        const std::optional<std::string> converted = strict_from_wide(code_page_, round_trip_, wide_, error);
        if (!converted) {
            if (error != ERROR_NO_UNICODE_TRANSLATION) {
                failure_ = conversion_failed(encoding_, error);
                return U'\uFFFD';
            }
            return first_unencodable(code_page_, round_trip_, wide_);
        }
        bytes.append(*converted);
        return std::nullopt;
    }

private:
    std::string encoding_;
    DirectForm direct_ = DirectForm::none;
    UINT code_page_ = 0;
    bool round_trip_ = false;
    std::wstring wide_;
    std::optional<Refusal> failure_;  // no code page, or the system's converter failed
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
