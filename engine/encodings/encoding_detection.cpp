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

void feed(const Detector& detector, std::string_view bytes)
{
    if (uchardet_handle_data(detector.get(), bytes.data(), bytes.size()) != 0) throw std::bad_alloc();
}

EncodingName conclusion(const Detector& detector, std::string_view bytes)
{
    uchardet_data_end(detector.get());
    const std::string_view name = uchardet_get_charset(detector.get());
    if (name.empty()) return std::nullopt;
    if (name == "UTF-8" && bytes.starts_with("\xEF\xBB\xBF")) return std::string(kUtf8WithSignature);
    return std::string(name);
}

}  // namespace

EncodingName detect_encoding(std::string_view bytes)
{
    const Detector detector = new_detector();
    feed(detector, bytes);
    return conclusion(detector, bytes);
}

EncodingName detect_encoding_of_non_ascii_lines(std::string_view bytes)
{
    const Detector detector = new_detector();
    // Runs of such lines, each with its line end, go in one call.
    const char* run = nullptr;
    const char* run_end = nullptr;
    for_each_line_with_high_byte(bytes, [&](std::string_view line) {
        const char* const end = line.data() + line.size();
        const char* const with_end = end + (end != bytes.data() + bytes.size());
        if (run != nullptr && line.data() <= run_end + 1) {
            run_end = with_end;
            return;
        }
        if (run != nullptr) feed(detector, std::string_view(run, static_cast<std::size_t>(run_end - run)));
        run = line.data();
        run_end = with_end;
    });
    if (run != nullptr) feed(detector, std::string_view(run, static_cast<std::size_t>(run_end - run)));
    return conclusion(detector, bytes);
}

}  // namespace velmora
