// The batch run behind the start button, apart from the window: what it
// shows and what it cleans go through BatchPorts, so tests can stand in.
//
// Two modes. The default one shows a modal box for each path and one at the
// end, and stops at a file that fails. The batch mode shows nothing while it
// runs: it records what happened to each path, goes on past a failure, and
// is meant to run away from the GUI thread, which shows the results at the end.
#pragma once

#include "batch/batch_results.h"
#include "listing/listed_file.h"
#include "velmora/engine.h"

#include <wx/string.h>

#include <cstddef>
#include <exception>
#include <optional>
#include <string_view>
#include <vector>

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
    /// Shows a message and returns once the user has dismissed it (default mode only).
    virtual void show(const Message& message) = 0;
    /// Cleans one existing file in place. Throws when it cannot.
    virtual CleanupOutcome clean(const ListedFile& file) = 0;
    /// True once the user has asked to stop or to close the window; asked
    /// between paths, never while a file is in hand.
    [[nodiscard]] virtual bool stop_requested() const = 0;
    /// Path `number` (from 1) of `count` is about to be handled (batch mode only).
    virtual void starting(std::size_t /*number*/, std::size_t /*count*/, const wxString& /*listed*/) {}
};

/// The default mode: cleans every listed existing regular file in order,
/// reporting each one and the end; stops after any message once a stop is
/// requested. A failure to reach or clean a file leaves as the exception,
/// ending the run there; `in_hand` names that file and `paths_after` counts
/// the listed paths after it, which are not processed.
void run_batch(const wxString& file_list, BatchPorts& ports, ListedFile& in_hand, std::size_t& paths_after);

/// The batch mode: handles every path in order with no message, recording
/// what happened to each; a missing or failing file is recorded and the run
/// goes on. Once a stop is requested, the paths not yet begun are recorded as
/// not processed. Catches every failure of a file; shows nothing.
[[nodiscard]] std::vector<PathResult> run_batch_recording(const std::vector<wxString>& paths, BatchPorts& ports);

/// The box for an empty file list, with the step that helps.
[[nodiscard]] Message no_input_message();

/// What the user is told when cleaning a file failed, with the reason (UTF-8).
[[nodiscard]] Message failure_message(const wxString& shown_path, std::string_view reason);

/// The same for a failure as thrown: the path is named once, above what the
/// engine says of "this file".
[[nodiscard]] Message failure_message(const wxString& shown_path, const std::exception& failure);

/// The failure box, ending with how many listed paths after the file were not processed.
[[nodiscard]] Message with_paths_not_processed(Message failure, std::size_t paths_after);

}  // namespace velmora
