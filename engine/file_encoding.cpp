// The detector's name for the encoding of a file, asked of the file as a whole.
#include "encodings/encoding_detection.h"
#include "failure_messages.h"
#include "files/file_io.h"
#include "velmora/engine.h"

namespace velmora {

EncodingName myFileCode(const std::filesystem::path& path)
{
    return detect_encoding(value_or_thrown(path, read_file(path)).bytes);
}

}  // namespace velmora
