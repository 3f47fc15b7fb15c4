// Drives a running velmora program on Windows from another process, as a
// person or a screen reader meets it: finds its window and controls, sets the
// file list, presses buttons, reads and answers its message boxes. Every wait
// is bounded; a wait that runs out throws std::runtime_error.
#pragma once

#include "windows_api.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace velmora::robot {

using namespace std::chrono_literals;

/// One message box as shown: its caption, its text (the texts of its static
/// controls, a blank line between two), and its buttons.
struct ShownMessage {
    HWND window;
    std::wstring caption;
    std::wstring text;
    std::vector<HWND> buttons;
};

/// How a screen reader announces a control: its accessible name and role.
struct Accessible {
    std::wstring name;
    long role;
};

/// Polls `done` until it holds; throws std::runtime_error once the wait is over.
void wait_until(const char* what, const std::function<bool()>& done, std::chrono::milliseconds wait = 20s);

/// An accessible object's children as a screen reader reads them: the name
/// of each, then on a line of its own its description, if it has one.
[[nodiscard]] std::vector<std::wstring> accessible_children(HWND window);

/// One program started in a working directory; ended when this object goes.
class RunningProgram {
public:
    RunningProgram(const std::filesystem::path& program, const std::filesystem::path& working_directory);
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    [[nodiscard]] bool running() const;
    /// The main window.
    [[nodiscard]] HWND window() const { return frame_; }
    [[nodiscard]] HWND text_box() const;
    [[nodiscard]] HWND button(const std::wstring& label) const;

    /// Replaces the file list, as pasting would.
    void type_file_list(const std::wstring& text) const;
    [[nodiscard]] std::wstring file_list() const;
    void press(const std::wstring& label) const;
    /// True when the check box with this label is ticked.
    [[nodiscard]] bool checked(const std::wstring& label) const;
    /// The visible top-level window of the program with this title, within the wait.
    [[nodiscard]] HWND dialog(const std::wstring& title, std::chrono::milliseconds wait = 20s) const;
    /// The texts of the static controls a dialog shows.
    [[nodiscard]] static std::vector<std::wstring> static_texts(HWND dialog);
    /// The texts of the text boxes a dialog shows.
    [[nodiscard]] static std::vector<std::wstring> edit_texts(HWND dialog);
    /// The control of a dialog whose accessible role is this one, or null.
    [[nodiscard]] static HWND control_with_role(HWND dialog, long role);
    /// Presses a dialog's button and waits for the dialog to go.
    void press_in(HWND dialog, const std::wstring& label) const;
    /// Asks the main window to close, as its title bar's close box does.
    void close_window() const;
    /// True when the program has ended within the wait.
    [[nodiscard]] bool ends_within(std::chrono::milliseconds wait) const;

    /// The message box shown now, or the next one to appear within the wait.
    [[nodiscard]] ShownMessage message_box(std::chrono::milliseconds wait = 20s) const;
    /// True when no message box appears within the wait.
    [[nodiscard]] bool no_message_box(std::chrono::milliseconds wait) const;
    /// Presses the box's one button and waits for the box to go.
    void dismiss(const ShownMessage& box) const;
    /// In the open-file dialog now shown, types the file's path and presses Open.
    void choose_in_file_dialog(const std::filesystem::path& file) const;

private:
    void end();
    [[nodiscard]] std::vector<HWND> top_level_windows() const;
    [[nodiscard]] HWND find_message_box() const;

    PROCESS_INFORMATION process_{};
    HWND frame_ = nullptr;
};

/// The text of any window, also one of another process.
[[nodiscard]] std::wstring window_text(HWND window);

/// What oleacc reports for the window's client area.
[[nodiscard]] Accessible accessible(HWND window);

}  // namespace velmora::robot
