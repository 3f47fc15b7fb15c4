// Encoding detection from a file's whole content.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "velmora/engine.h"

namespace velmora {

/// The detector's best guess for these bytes, with UTF-8 behind a
/// byte-order mark named "UTF-8-SIG"; none when it has no guess.
[[nodiscard]] EncodingName detect_encoding(std::string_view bytes);

/// The same, fed only the lines that hold a byte outside ASCII: lines of
/// ASCII read alike in every encoding it could name but UTF-16 and UTF-32,
/// and a large file that is mostly ASCII then costs it nothing extra.
[[nodiscard]] EncodingName detect_encoding_of_non_ascii_lines(std::string_view bytes);

/// The same for a file fed a block of whole lines at a time.
class NonAsciiLineDetector {
public:
    NonAsciiLineDetector();
    ~NonAsciiLineDetector();
    NonAsciiLineDetector(const NonAsciiLineDetector&) = delete;
    NonAsciiLineDetector& operator=(const NonAsciiLineDetector&) = delete;

    /// The file's next block of whole lines, which begins at `offset`.
    void feed(std::string_view block, std::uint64_t offset);
    /// Its guess, once every block was fed; `utf8_mark` when the file begins with one.
    [[nodiscard]] EncodingName conclusion(bool utf8_mark);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace velmora
