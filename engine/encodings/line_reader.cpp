#include "encodings/line_reader.h"

#include <algorithm>
#include <map>
#include <memory>

#include "encodings/encoding_names.h"

namespace velmora {

namespace {

// Asking the codec about every character of a double-byte code page costs
// about what decoding a megabyte through it does: a file with less text
// outside ASCII than that is read through the codec alone.
constexpr std::size_t kTableWorthIt = 1024 * 1024;

// The tables asked for in this thread, by codec, none where the codec has
// none: a file tried under several readings, read a line at a time more
// than once, and the files of a batch ask each codec once.
std::map<std::string, std::shared_ptr<const DoubleByteTable>>& asked_tables()
{
    thread_local std::map<std::string, std::shared_ptr<const DoubleByteTable>> asked;
    return asked;
}

}  // namespace

LineReader::LineReader(const std::string& encoding)
    : codec_name_(reading_form(encoding, {}).codec_name), codec_(encoding)
{
    // A table asked for already is used from the first line.
    const auto found = asked_tables().find(codec_name_);
    if (found != asked_tables().end()) {
        table_ = found->second;
        table_asked_ = true;
    }
}

std::optional<std::size_t> LineReader::decode(std::string_view line)
{
    if (!table_asked_ && through_codec_ >= kTableWorthIt) {
        table_asked_ = true;
        std::optional<DoubleByteTable> table = DoubleByteTable::ask(codec_name_, codec_);
        if (table) table_ = std::make_shared<const DoubleByteTable>(*std::move(table));
        asked_tables()[codec_name_] = table_;
    }
    if (table_) {
        // Room once for the longest line so far, not filled again for every line.
        if (text_.size() < DoubleByteTable::text_room(line.size())) text_.resize(DoubleByteTable::text_room(line.size()));
        const std::optional<std::size_t> size = table_->decode_exact(line, text_.data());
        exact_ = size.has_value();
        if (exact_) {
            text_size_ = *size;
            return std::nullopt;
        }
    }
    through_codec_ += line.size();
    const std::optional<std::size_t> bad = codec_.decode(line, text_);
    text_size_ = text_.size();
    return bad;
}

std::optional<std::size_t> LineReader::round_trip_difference(std::string_view line)
{
    if (exact_) return std::nullopt;
    round_trip_.clear();
    const bool encodes = !codec_.encode(text(), round_trip_);
    const auto parted = std::mismatch(line.begin(), line.end(), round_trip_.begin(), round_trip_.end());
    if (encodes && parted.first == line.end() && parted.second == round_trip_.end()) return std::nullopt;
    return static_cast<std::size_t>(parted.first - line.begin());
}

}  // namespace velmora
