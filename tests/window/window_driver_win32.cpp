/*
 * Works a program in another process through its window handles: text is read and set with timed
 * window messages, clicks are posted, and names and roles come from oleacc. The constructor starts
 * the process and keeps its main window, and the lookups begin from that window or from the
 * process's top-level windows. Controls are looked up afresh on each call rather than cached.
 * Whatever takes time to appear or vanish is polled through wait_for, which turns a missed
 * deadline into an exception. A test presses something first, then asks for the dialog or message
 * box that follows.
 */
#include "window_driver_win32.h"

#include <oleacc.h>

#include <iterator>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace velmora::robot {

namespace {

// Bounds each message sent to the program, so a stuck window cannot block the caller. A probe that
// sends messages can therefore run past the deadline of the wait around it.
constexpr UINT kMessageTimeoutMs = 5000;
// The common file dialog's own control ids (<dlgs.h>): the file name box and Open.
constexpr int kFileNameBox = 0x480;

std::wstring class_name(HWND window)
{
    // Zeroed, so a failed call yields an empty name, which matches none of the classes looked for
    // here.
    wchar_t name[64] = {};
    GetClassNameW(window, name, static_cast<int>(std::size(name)));
    return name;
}

bool has_class(HWND window, std::wstring_view wanted)
{
    // Case is ignored, so "EDIT" matches "Edit". The view's length is passed because a string_view
    // need not end in a null.
    return CompareStringOrdinal(class_name(window).c_str(), -1, wanted.data(), static_cast<int>(wanted.size()),
                                TRUE) == CSTR_EQUAL;
}

// Every window below `parent`, children of children included.
std::vector<HWND> descendants(HWND parent)
{
    std::vector<HWND> found;
    // The callback captures nothing, as a Win32 callback must, so the vector travels through the
    // LPARAM. The enumeration finishes before the call returns, which keeps that pointer to a
    // local valid.
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM into) {
            reinterpret_cast<std::vector<HWND>*>(into)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Polls `probe` until it gives something, or throws once the wait is over.
template <typename Probe>
auto wait_for(const char* what, Probe probe, std::chrono::milliseconds wait = 20s)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        // A null handle, false or an empty optional means "not yet"; anything else is returned as
        // the result. The probe runs before the clock is checked, so even a wait of zero tries
        // once. An exception from the probe ends the wait at once.
        if (auto found = probe()) return found;
        if (std::chrono::steady_clock::now() > deadline) {
            throw std::runtime_error(std::string("gave up waiting for ") + what);
        }
        std::this_thread::sleep_for(50ms);
    }
}

std::wstring without_carriage_returns(std::wstring text)
{
    std::erase(text, L'\r');
    return text;
}

}  // namespace

std::wstring window_text(HWND window)
{
    DWORD_PTR length = 0;
    // The return value only tells whether the window answered in time; the answer itself lands in
    // the last argument. An empty text is thus a valid result and not a failure.
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kMessageTimeoutMs, &length)) {
        throw std::runtime_error("a window does not answer WM_GETTEXTLENGTH");
    }
    // WM_GETTEXT counts the terminating null in the buffer size but not in its answer. For
    // "Velmora" the length is 7, the buffer 8 and the copied count 7. Resizing to that count drops
    // the null, and also any surplus when the reported length was too large.
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                             kMessageTimeoutMs, &copied)) {
        throw std::runtime_error("a window does not answer WM_GETTEXT");
    }
    text.resize(copied);
    return text;
}

// A missing name stays empty, and a role that is not a plain number stays 0, so neither is an
// error. Only a window without an accessible object throws.
Accessible accessible(HWND window)
{
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object)))) {
        throw std::runtime_error("oleacc gives no accessible object for the window");
    }
    // CHILDID_SELF asks about the object itself rather than one of its children.
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    Accessible result{L"", 0};
    BSTR name = nullptr;
    if (object->get_accName(self, &name) == S_OK && name != nullptr) {
        // The BSTR belongs to the caller: copy it by its stored length, then free it.
        result.name.assign(name, SysStringLen(name));
        SysFreeString(name);
    }
    VARIANT role{};
    if (object->get_accRole(self, &role) == S_OK && role.vt == VT_I4) result.role = role.lVal;
    object->Release();
    return result;
}

void wait_until(const char* what, const std::function<bool()>& done, std::chrono::milliseconds wait)
{
    wait_for(what, done, wait);
}

std::vector<std::wstring> accessible_children(HWND window)
{
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object)))) {
        throw std::runtime_error("oleacc gives no accessible object for the window");
    }
    long count = 0;
    // A failed count is treated as no children, giving an empty list.
    if (object->get_accChildCount(&count) != S_OK) count = 0;
    std::vector<std::wstring> names;
    // Child ids start at 1, since 0 is CHILDID_SELF. Each id adds one entry, even an empty one, so
    // entry 0 is child 1. A child named "A" and described as "B" gives "A\nB"; without a name it
    // gives "\nB".
    for (long child = 1; child <= count; ++child) {
        VARIANT id{};
        id.vt = VT_I4;
        id.lVal = child;
        // A screen reader reads the name, then the description.
        std::wstring text;
        BSTR name = nullptr;
        if (object->get_accName(id, &name) == S_OK && name != nullptr) {
            text.assign(name, SysStringLen(name));
            SysFreeString(name);
        }
        BSTR description = nullptr;
        if (object->get_accDescription(id, &description) == S_OK && description != nullptr) {
            text += L"\n" + std::wstring(description, SysStringLen(description));
            SysFreeString(description);
        }
        names.push_back(text);
    }
    object->Release();
    return names;
}

RunningProgram::RunningProgram(const std::filesystem::path& program, const std::filesystem::path& working_directory)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // Quoted so that a path with spaces stays one argument. The string is not const because
    // CreateProcessW may write into the command line buffer.
    std::wstring command = L"\"" + program.wstring() + L"\"";
    if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        working_directory.c_str(), &startup, &process_)) {
        throw std::runtime_error("cannot start " + program.string() + " (error " + std::to_string(GetLastError()) +
                                 ")");
    }
    // The destructor does not run for an object whose constructor throws, so the process and its
    // handles have to be released here.
    try {
        frame_ = wait_for("the window titled Velmora", [this]() -> HWND {
            // Throwing from the probe reports an early exit straight away instead of after the
            // full wait.
            if (!running()) throw std::runtime_error("the program ended before its window came up");
            for (HWND window : top_level_windows()) {
                if (IsWindowVisible(window) && window_text(window) == L"Velmora") return window;
            }
            return nullptr;
        });
    } catch (...) {
        end();  // a program left running would keep its working directory in use
        throw;
    }
}

RunningProgram::~RunningProgram()
{
    end();
}

// TerminateProcess only starts the ending, hence the wait of up to 10 seconds before the handles
// are closed. It must run once per object, either from the destructor or from the constructor's
// failure path, because the handles are not cleared.
void RunningProgram::end()
{
    TerminateProcess(process_.hProcess, 0);
    WaitForSingleObject(process_.hProcess, 10000);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
}

bool RunningProgram::running() const
{
    // A process handle is signalled once the process ends, so a zero wait that times out means it
    // still runs.
    return WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
}

// Hidden windows are included, so callers filter by visibility themselves.
std::vector<HWND> RunningProgram::top_level_windows() const
{
    struct Search {
        DWORD process_id;
        std::vector<HWND> found;
    } search{process_.dwProcessId, {}};
    EnumWindows(
        [](HWND window, LPARAM into) {
            auto& search = *reinterpret_cast<Search*>(into);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == search.process_id) search.found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND RunningProgram::text_box() const
{
    // wxWidgets puts the box inside a panel: look at every level.
    for (HWND child : descendants(frame_)) {
        if (has_class(child, L"Edit")) return child;
    }
    throw std::runtime_error("the window has no text box");
}

HWND RunningProgram::button(const std::wstring& label) const
{
    for (HWND child : descendants(frame_)) {
        // The match is exact, so a mnemonic's "&" in the window text has to be in the label too.
        if (has_class(child, L"Button") && window_text(child) == label) return child;
    }
    throw std::runtime_error("the window has no button with the given label");
}

void RunningProgram::type_file_list(const std::wstring& text) const
{
    DWORD_PTR ignored = 0;
    if (!SendMessageTimeoutW(text_box(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG,
                             kMessageTimeoutMs, &ignored)) {
        throw std::runtime_error("the text box does not answer WM_SETTEXT");
    }
}

std::wstring RunningProgram::file_list() const
{
    return window_text(text_box());
}

void RunningProgram::press(const std::wstring& label) const
{
    // Posted, not sent: a click handler that opens a modal dialog would not return until the
    // dialog closes, and the caller needs to go on to answer it.
    if (!PostMessageW(button(label), BM_CLICK, 0, 0)) throw std::runtime_error("cannot post BM_CLICK");
}

bool RunningProgram::checked(const std::wstring& label) const
{
    DWORD_PTR state = 0;
    if (!SendMessageTimeoutW(button(label), BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, kMessageTimeoutMs, &state)) {
        throw std::runtime_error("the check box does not answer BM_GETCHECK");
    }
    // A three-state box in its indeterminate state counts as not checked.
    return state == BST_CHECKED;
}

HWND RunningProgram::dialog(const std::wstring& title, std::chrono::milliseconds wait) const
{
    return wait_for(
        "a dialog with the given title",
        [&]() -> HWND {
            for (HWND window : top_level_windows()) {
                // Only the title and visibility are compared, not the window class.
                if (IsWindowVisible(window) && window_text(window) == title) return window;
            }
            return nullptr;
        },
        wait);
}

std::vector<std::wstring> RunningProgram::static_texts(HWND dialog)
{
    std::vector<std::wstring> texts;
    for (HWND child : descendants(dialog)) {
        if (IsWindowVisible(child) && has_class(child, L"Static")) texts.push_back(window_text(child));
    }
    return texts;
}

std::vector<std::wstring> RunningProgram::edit_texts(HWND dialog)
{
    std::vector<std::wstring> texts;
    for (HWND child : descendants(dialog)) {
        if (IsWindowVisible(child) && has_class(child, L"Edit")) texts.push_back(window_text(child));
    }
    return texts;
}

HWND RunningProgram::control_with_role(HWND dialog, long role)
{
    for (HWND child : descendants(dialog)) {
        if (IsWindowVisible(child) && accessible(child).role == role) return child;
    }
    return nullptr;
}

void RunningProgram::press_in(HWND dialog, const std::wstring& label) const
{
    HWND found = nullptr;
    for (HWND child : descendants(dialog)) {
        // There is no early exit, so the last of several buttons with the same label is pressed.
        if (has_class(child, L"Button") && window_text(child) == label) found = child;
    }
    if (found == nullptr) throw std::runtime_error("the dialog has no button with the given label");
    if (!PostMessageW(found, BM_CLICK, 0, 0)) throw std::runtime_error("cannot post BM_CLICK");
    // A dialog may be destroyed or merely hidden; both count as closed.
    wait_for("the dialog to close", [&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); });
}

void RunningProgram::close_window() const
{
    // The close box goes through WM_SYSCOMMAND to WM_CLOSE; a window that a
    // message box has disabled still receives the WM_CLOSE.
    if (!PostMessageW(frame_, WM_CLOSE, 0, 0)) throw std::runtime_error("cannot post WM_CLOSE");
}

bool RunningProgram::ends_within(std::chrono::milliseconds wait) const
{
    // The wait must not be negative: -1 would turn into INFINITE.
    return WaitForSingleObject(process_.hProcess, static_cast<DWORD>(wait.count())) == WAIT_OBJECT_0;
}

HWND RunningProgram::find_message_box() const
{
    for (HWND window : top_level_windows()) {
        // #32770 is the system's dialog class, which message boxes share with the common file
        // dialog, so either can be returned.
        if (IsWindowVisible(window) && has_class(window, L"#32770")) return window;
    }
    return nullptr;
}

ShownMessage RunningProgram::message_box(std::chrono::milliseconds wait) const
{
    // The given wait covers only the box appearing; the buttons then get wait_for's own default on
    // top of it.
    const HWND window = wait_for("a message box", [this] { return find_message_box(); }, wait);
    // The box is visible once its controls are made; still, read it only when
    // it has a button, so that no half-made box is read.
    return wait_for("a message box with its buttons", [&]() -> std::optional<ShownMessage> {
        // Built anew on each poll, so nothing from an incomplete reading carries over.
        ShownMessage shown{window, window_text(window), L"", {}};
        for (HWND child : descendants(window)) {
            if (!IsWindowVisible(child)) continue;
            if (has_class(child, L"Button")) shown.buttons.push_back(child);
            // A task dialog splits the text over several static controls at its blank line.
            const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
            // The type is a value in the style's low bits, so it is masked out before comparing.
            // Icon statics hold a picture rather than message text.
            if (has_class(child, L"Static") && (style & SS_TYPEMASK) != SS_ICON) {
                const std::wstring part = without_carriage_returns(window_text(child));
                if (part.empty()) continue;
                // Parts "A" and "B" become "A\n\nB", and empty parts add no separator.
                if (!shown.text.empty()) shown.text += L"\n\n";
                shown.text += part;
            }
        }
        if (shown.buttons.empty()) return std::nullopt;
        return shown;
    }).value();
}

bool RunningProgram::no_message_box(std::chrono::milliseconds wait) const
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < deadline) {
        if (find_message_box() != nullptr) return false;
        std::this_thread::sleep_for(50ms);
    }
    // A last look catches a box that appeared during the final sleep.
    return find_message_box() == nullptr;
}

void RunningProgram::dismiss(const ShownMessage& box) const
{
    // With a single button there is no choice of answer to make; any other count is refused before
    // anything is pressed.
    if (box.buttons.size() != 1) throw std::runtime_error("the message box has more than one button");
    if (!PostMessageW(box.buttons.front(), BM_CLICK, 0, 0)) throw std::runtime_error("cannot post BM_CLICK");
    wait_for("the message box to close", [&] { return !IsWindow(box.window) || !IsWindowVisible(box.window); });
}

void RunningProgram::choose_in_file_dialog(const std::filesystem::path& file) const
{
    // Told from a message box by its file name box.
    const HWND dialog = wait_for("the open-file dialog", [this]() -> HWND {
        // The lookup returns one dialog at a time, so while a message box is the one found, this
        // keeps polling.
        const HWND window = find_message_box();
        return window != nullptr && GetDlgItem(window, kFileNameBox) != nullptr ? window : nullptr;
    });
    DWORD_PTR ignored = 0;
    if (!SendMessageTimeoutW(GetDlgItem(dialog, kFileNameBox), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(file.c_str()),
                             SMTO_ABORTIFHUNG, kMessageTimeoutMs, &ignored)) {
        throw std::runtime_error("the file name box does not answer WM_SETTEXT");
    }
    // The dialog's Open button has the id IDOK. If the dialog stays up after the click, the wait
    // below throws.
    if (!PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0)) throw std::runtime_error("cannot post BM_CLICK");
    wait_for("the open-file dialog to close", [&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); });
}

}  // namespace velmora::robot
