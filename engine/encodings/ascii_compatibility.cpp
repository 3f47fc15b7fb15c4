// Whether a line of ASCII bytes reads the same in an encoding, so that it can
// be cleaned as it stands and the encoding converted a line at a time.
#include <map>
#include <string>
#include <string_view>

#include "encodings/encoding_names.h"
#include "encodings/text_codec.h"

namespace velmora {

namespace {

bool probe_ascii_compatible(const std::string& encoding)
{
    // Escapes, shifts and byte orders that carry over from one line to the next.
    const std::string key = upper_case(encoding);
    for (const std::string_view stateful : {"UTF-16", "UTF-32", "UTF-7", "UCS-", "ISO-2022", "HZ", "CP5022"}) {
        if (key.starts_with(stateful)) return false;
    }
    // UTF-8 and ASCII are their own text.
    const std::string codec_name = reading_form(encoding, {}).codec_name;
    if (names_utf8(codec_name) || names_ascii(codec_name)) return true;
    if (!has_codec(encoding)) return false;
    // The codec itself decides: VISCII, for one, gives some control bytes to letters.
    std::string ascii;
    for (char c = 1; c != 0x7F; ++c) ascii.push_back(c);
    ascii.push_back(0x7F);
    const DecodedText decoded = try_decode_text(ascii, encoding, LocateFailure::no);
    return decoded.text && std::string_view(*decoded.text) == ascii &&
           !decoded.failure && !first_round_trip_difference(ascii, ascii, encoding);
}

}  // namespace

bool is_ascii_compatible(const std::string& encoding)
{
    // Asked for the same few encodings over and over; the answer never changes.
    thread_local std::map<std::string, bool> known;
    const auto found = known.find(encoding);
    if (found != known.end()) return found->second;
    return known[encoding] = probe_ascii_compatible(encoding);
}

}  // namespace velmora
