#include "encodings/encoding_detection.h"

#include <uchardet.h>

#include <memory>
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
    detector.feed(bytes);
    return detector.conclusion(bytes.starts_with("\xEF\xBB\xBF"));
}

struct NonAsciiLineDetector::State {
    Detector detector = new_detector();
};

NonAsciiLineDetector::NonAsciiLineDetector() : state_(std::make_unique<State>()) {}
NonAsciiLineDetector::~NonAsciiLineDetector() = default;

void NonAsciiLineDetector::feed(std::string_view block)
{
    const Detector& detector = state_->detector;
    // Runs of such lines, each with its line end, go in one call.
    const char* run = nullptr;
    const char* run_end = nullptr;
    const char* const block_end = block.data() + block.size();
    for_each_line_with_high_byte(block, [&](std::string_view line) {
        const char* const end = line.data() + line.size();
        // A block ends with a line end unless the file ends there.
        const char* const with_end = end + (end != block_end ? 1 : 0);
        if (run != nullptr && line.data() <= run_end + 1) {
            run_end = with_end;
            return;
        }
        if (run != nullptr) feed_bytes(detector, std::string_view(run, static_cast<std::size_t>(run_end - run)));
        run = line.data();
        run_end = with_end;
    });
    if (run != nullptr) feed_bytes(detector, std::string_view(run, static_cast<std::size_t>(run_end - run)));
}

EncodingName NonAsciiLineDetector::conclusion(bool utf8_mark)
{
    return conclusion_of(state_->detector, utf8_mark);
}

}  // namespace velmora
