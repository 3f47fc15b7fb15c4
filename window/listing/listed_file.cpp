#include "listing/listed_file.h"

#include "platform/platform.h"
#include "velmora/engine.h"

namespace velmora {

std::vector<ListedFile> files_named_by(const wxString& line)
{
    std::vector<wxString> texts{line};
    // A double quote cannot be part of a Windows file name; on Linux it can,
    // which is why the line as it stands comes first.
    if (line.length() > 2 && line.StartsWith("\"") && line.EndsWith("\"")) {
        texts.push_back(line.Mid(1, line.length() - 2));
    }
    std::vector<ListedFile> files;
    for (const wxString& text : texts) {
        files.push_back({text, to_path(text)});
        if (std::optional<ListedFile> target = file_url_target(text)) files.push_back(std::move(*target));
    }
    return files;
}

std::optional<ListedFile> existing_file_named_by(const wxString& line, ListedFile& in_hand)
{
    for (ListedFile& file : files_named_by(line)) {
        in_hand = file;
        if (is_existing_regular_file(file.path)) return std::move(file);
    }
    return std::nullopt;
}

}  // namespace velmora
