// The batch run behind the start button, apart from the window: what it
// shows and what it cleans go through BatchPorts, so tests can stand in.
#pragma once

#include "listed_file.h"
#include "velmora/engine.h"

#include <wx/string.h>

#include <exception>
#include <optional>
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

/// What a batch run needs from its surroundings.
class BatchPorts {
public:
    virtual ~BatchPorts() = default;
    /// Shows a message and returns once the user has dismissed it.
    virtual void show(const Message& message) = 0;
    /// Cleans one existing file in place: the copy of its original that
    /// stayed, if any. Throws when it cannot.
    virtual std::optional<KeptCopy> clean(const ListedFile& file) = 0;
    /// True once the user has asked to close the window; asked after each message.
    [[nodiscard]] virtual bool stop_requested() const = 0;
};

/// Cleans every listed existing regular file in order, reporting each one and
/// the end; stops after any message once a stop is requested. A failure to
/// reach or clean a file leaves as the exception, ending the run there;
/// `in_hand` names that file.
void run_batch(const wxString& file_list, BatchPorts& ports, ListedFile& in_hand);

/// What the user is told when cleaning a file failed, with the reason (UTF-8).
[[nodiscard]] Message failure_message(const wxString& shown_path, std::string_view reason);

/// The same for a failure as thrown: the path is named once, above what the
/// engine says of "this file".
[[nodiscard]] Message failure_message(const wxString& shown_path, const std::exception& failure);

}  // namespace velmora
