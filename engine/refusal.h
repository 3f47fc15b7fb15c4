// Why a file's content cannot be cleaned without changing what the rules do
// not touch, and where: a value the clean-up returns. It names no file and
// holds no words for the user; the per-file operation words it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace velmora {

struct Refusal {
    enum class Why {
        not_text,             // a NUL byte at `offset`
        no_codec,             // `encoding` cannot be converted here: `missing` says why
        undecodable,          // the byte at `offset` does not decode in `encoding`
        not_exact,            // from `offset` on the text does not encode back to its bytes
        cut_character,        // trimming at `offset` may cut a character of a multi-byte encoding
        substitution_inside,  // a substitution at `offset` may begin inside such a character
        unencodable,          // the cleaned text holds `character`, which `encoding` cannot hold
        readings_disagree,    // `readings` read the bytes exactly but clean differently, from `line` on
        too_large_to_convert, // the system's converter takes about 2 GB at a time (Windows)
        conversion_failed,    // the system's converter failed with `code` (Windows)
    };
    /// Why no converter for the encoding is at hand.
    enum class Missing {
        byte_order,             // UTF-16 or UTF-32 without a byte-order mark: the order is unknown
        converter,              // this system has none
        code_page,              // Windows has no code page for it
        code_page_not_installed,  // its code page (`code`) is not installed
    };

    Why why = Why::undecodable;
    std::string encoding;         // the reading refused; for readings_disagree the first of the two parting
    bool system_default = false;  // `encoding` is the system's, standing in for a detector with no guess
    std::size_t offset = 0;       // in the file's bytes, from its first byte
    std::optional<std::size_t> line;  // of the cleaned output, from 1
    char32_t character = 0;
    unsigned long code = 0;
    Missing missing = Missing::converter;
    std::vector<std::string> readings;  // every reading that read the bytes exactly
    std::string second;                 // the reading that parted from `encoding`

    /// Refused for what stands at `offset` of the bytes, read in `encoding`.
    [[nodiscard]] static Refusal at(Why why, std::string encoding, std::size_t offset)
    {
        Refusal refusal;
        refusal.why = why;
        refusal.encoding = std::move(encoding);
        refusal.offset = offset;
        return refusal;
    }
    /// The cleaned text holds a character the encoding cannot hold.
    [[nodiscard]] static Refusal unencodable_character(std::string encoding, char32_t character)
    {
        Refusal refusal = at(Why::unencodable, std::move(encoding), 0);
        refusal.character = character;
        return refusal;
    }
    /// No converter for the encoding; `code` is the code page not installed.
    [[nodiscard]] static Refusal no_converter(std::string encoding, Missing missing, unsigned long code = 0)
    {
        Refusal refusal = at(Why::no_codec, std::move(encoding), 0);
        refusal.missing = missing;
        refusal.code = code;
        return refusal;
    }
    /// The system's converter could not convert the text (Windows), with its error code.
    [[nodiscard]] static Refusal converter_failed(Why why, std::string encoding, unsigned long code = 0)
    {
        Refusal refusal = at(why, std::move(encoding), 0);
        refusal.code = code;
        return refusal;
    }

    friend bool operator==(const Refusal&, const Refusal&) = default;
};

/// A value, or the refusal that stands in its place.
template <class T>
using OrRefusal = std::variant<T, Refusal>;

}  // namespace velmora
