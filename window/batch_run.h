// The batch run behind the start button, apart from the window: what it
// shows and what it cleans go through BatchPorts, so tests can stand in.
#pragma once

#include <wx/string.h>

#include <filesystem>
#include <string_view>

namespace velmora {

enum class MessageIcon { error, information };

/// One modal message box: text, caption and icon, with an OK button.
struct Message {
    wxString text;
    wxString caption;
    MessageIcon icon;

    friend bool operator==(const Message&, const Message&) = default;
};

/// A path from the file list: as the user reads it, and as the file system takes it.
struct ListedFile {
    wxString shown;
    std::filesystem::path path;
};

/// What a batch run needs from its surroundings.
class BatchPorts {
public:
    virtual ~BatchPorts() = default;
    /// Shows a message and returns once the user has dismissed it.
    virtual void show(const Message& message) = 0;
    /// Cleans one existing file in place; throws when it cannot.
    virtual void clean(const ListedFile& file) = 0;
};

/// Cleans every listed existing regular file in order, reporting each one and
/// the end. A failure to clean leaves as the exception, ending the run there.
void run_batch(const wxString& file_list, BatchPorts& ports);

/// What the user is told when cleaning a file failed, with the reason (UTF-8).
[[nodiscard]] Message failure_message(const wxString& shown_path, std::string_view reason);

}  // namespace velmora
