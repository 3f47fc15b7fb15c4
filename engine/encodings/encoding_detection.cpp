#include "encodings/encoding_detection.h"

#include <uchardet.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <new>

#include "encodings/encoding_names.h"
#include "encodings/text_checks.h"

namespace velmora {

namespace {

using Detector = std::unique_ptr<std::remove_pointer_t<uchardet_t>, decltype(&uchardet_delete)>;

// The detector fails only when memory runs out: the per-file operation
// tells the user so, naming the file.
Detector new_detector()
{
    Detector detector(uchardet_new(), &uchardet_delete);
    if (!detector) throw std::bad_alloc();
    return detector;
}

void feed_bytes(const Detector& detector, std::string_view bytes)
{
    if (uchardet_handle_data(detector.get(), bytes.data(), bytes.size()) != 0) throw std::bad_alloc();
}

EncodingName conclusion_of(const Detector& detector, bool utf8_mark)
{
    uchardet_data_end(detector.get());
    const std::string_view name = uchardet_get_charset(detector.get());
    if (name.empty()) return std::nullopt;
    if (name == "UTF-8" && utf8_mark) return std::string(kUtf8WithSignature);
    return std::string(name);
}

}  // namespace

EncodingName detect_encoding(std::string_view bytes)
{
    const Detector detector = new_detector();
    feed_bytes(detector, bytes);
    return conclusion_of(detector, bytes.starts_with("\xEF\xBB\xBF"));
}

EncodingName detect_encoding_of_non_ascii_lines(std::string_view bytes)
{
    NonAsciiLineDetector detector;
    detector.feed(bytes, 0);
    return detector.conclusion(bytes.starts_with("\xEF\xBB\xBF"));
}

struct NonAsciiLineDetector::State {
    Detector detector = new_detector();
    // The run of such lines, each with its line end, not yet fed, and where
    // in the file it ends. What the detector makes of its input depends on
    // how it is cut into calls: a run goes in one call, or in pieces of
    // kPiece bytes, wherever the blocks the file is read in end.
    std::string run;
    std::uint64_t run_end = 0;
    bool running = false;
    std::string after_run;  // the block's bytes past the run's end (a line end's LF), which a run may take in

    static constexpr std::size_t kPiece = 1024 * 1024;

    void feed_pieces()
    {
        std::size_t fed = 0;
        for (; run.size() - fed >= kPiece; fed += kPiece) feed_bytes(detector, std::string_view(run).substr(fed, kPiece));
        run.erase(0, fed);
    }

    void end_run()
    {
        if (!run.empty()) feed_bytes(detector, run);
        run.clear();
        running = false;
    }
};

NonAsciiLineDetector::NonAsciiLineDetector() : state_(std::make_unique<State>()) {}
NonAsciiLineDetector::~NonAsciiLineDetector() = default;

void NonAsciiLineDetector::feed(std::string_view block, std::uint64_t offset)
{
    State& state = *state_;
    const char* const block_end = block.data() + block.size();
    for_each_line_with_high_byte(block, [&](std::string_view line) {
        const std::uint64_t start = offset + static_cast<std::uint64_t>(line.data() - block.data());
        const char* const end = line.data() + line.size();
        // With its line end, which a block holds unless the file ends there.
        const char* const with_end = end + (end != block_end ? 1 : 0);
        if (state.running && start <= state.run_end + 1) {
            // Joined to the run, with any byte between.
            if (state.run_end < offset) {
                state.run.append(state.after_run, 0, static_cast<std::size_t>(offset - state.run_end));
                state.run_end = offset;
            }
            state.run.append(block.data() + (state.run_end - offset), with_end);
        } else {
            state.end_run();
            state.running = true;
            state.run.assign(line.data(), with_end);
        }
        state.run_end = offset + static_cast<std::uint64_t>(with_end - block.data());
        state.feed_pieces();
    });
    // A run that ended before this block is too far from the next block for any line to join it.
    if (state.running && state.run_end >= offset) {
        const char* const run_end = block.data() + (state.run_end - offset);
        state.after_run.assign(run_end, std::min(run_end + 1, block_end));
    } else {
        state.after_run.clear();
    }
}

EncodingName NonAsciiLineDetector::conclusion(bool utf8_mark)
{
    state_->end_run();
    return conclusion_of(state_->detector, utf8_mark);
}

}  // namespace velmora
