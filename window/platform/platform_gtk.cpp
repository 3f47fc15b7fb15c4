// Linux: GTK, and file names that are bytes.
#include "platform/platform.h"

#include "files/file_names.h"
#include "listing/folder_listing.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/stattext.h>
#include <wx/strconv.h>
#include <wx/textctrl.h>

#include <wx/toplevel.h>

#include <gtk/gtk.h>

#include <csignal>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>

namespace velmora {

namespace {

// GTK's patterns are case-sensitive: one per way of writing the extension.
wxString every_case_of(const wxString& extension)
{
    wxString patterns;
    const std::size_t count = std::size_t{1} << extension.length();
    for (std::size_t mask = 0; mask < count; ++mask) {
        wxString pattern = "*.";
        for (std::size_t i = 0; i < extension.length(); ++i) {
            const wxString letter(extension[i]);
            pattern += (mask >> i) & 1U ? letter.Upper() : letter.Lower();
        }
        if (!patterns.empty()) patterns += ';';
        patterns += pattern;
    }
    return patterns;
}

// The file's own name, whatever its bytes: the name GTK shows for one that
// is not valid in the names' encoding has " (invalid encoding)" appended.
gboolean is_brl_file(const GtkFileFilterInfo* info, gpointer)
{
    return info->filename != nullptr && has_brl_extension(std::filesystem::path(info->filename)) ? TRUE : FALSE;
}

// GTK drops a window's close request while a modal box in its group holds
// the grab, and so does wxWidgets while a modal dialog is open; here it is
// taken before either and handed to the window as a close event.
void close_while_modal(GdkEvent* event, gpointer data)
{
    auto* window = static_cast<wxTopLevelWindow*>(data);
    GtkWidget* widget = window->GetHandle();
    if (event->type == GDK_DELETE && event->any.window == gtk_widget_get_window(widget) &&
        gtk_window_group_get_current_grab(gtk_window_get_group(GTK_WINDOW(widget))) != nullptr) {
        window->Close();
        return;
    }
    gtk_main_do_event(event);
}

// The names the list shows in a readable form that does not convert back
// to their bytes (Big5 read as Big5), with those bytes, for this run of the
// program: a line that reads so runs again on the same file. Drops and the
// folder walk add to it from their thread.
class ReadableNames {
public:
    void add(const wxString& shown, const std::string& bytes)
    {
        const std::lock_guard lock(mutex_);
        bytes_.insert_or_assign(shown, bytes);
    }
    [[nodiscard]] std::optional<std::string> bytes(const wxString& shown) const
    {
        const std::lock_guard lock(mutex_);
        const auto found = bytes_.find(shown);
        if (found == bytes_.end()) return std::nullopt;
        return found->second;
    }

private:
    mutable std::mutex mutex_;
    std::map<wxString, std::string> bytes_;
};

ReadableNames& readable_names()
{
    static ReadableNames names;
    return names;
}

// wxWidgets reads a byte that is not UTF-8 as a character of a private
// plane, which the list shows as a box and a saved record as a blank.
bool holds_unreadable_bytes(const wxString& text)
{
    constexpr wxUint32 kFirst = 0x100000;
    constexpr wxUint32 kLast = kFirst + 0xFF;
    for (const wxUniChar c : text) {
        if (c.GetValue() >= kFirst && c.GetValue() <= kLast) return true;
    }
    return false;
}

}  // namespace

std::filesystem::path to_path(const wxString& entry)
{
    if (std::optional<std::string> bytes = readable_names().bytes(entry)) return std::filesystem::path(*bytes);
    // The toolkit read the chooser's and the drops' names with this
    // conversion; it gives back their bytes, valid UTF-8 or not.
    const wxCharBuffer bytes = entry.fn_str();
    return std::filesystem::path(std::string(bytes.data(), bytes.length()));
}

wxString path_entry(const std::filesystem::path& path)
{
    wxString plain(path.c_str(), *wxConvFileName);
    if (!holds_unreadable_bytes(plain) && (!plain.empty() || path.empty())) return plain;
    // As messages name it: in the desktop's old encoding where that reads
    // it exactly, else with its odd bytes written as \xA6. Where a file is
    // named by that text as UTF-8 too, the escapes keep the two apart.
    wxString shown = wxString::FromUTF8(display_name(path));
    std::error_code error;
    if (std::filesystem::symlink_status(std::filesystem::path(std::string(shown.utf8_str())), error).type() !=
        std::filesystem::file_type::not_found) {
        shown = wxString::FromUTF8(display_name(path, std::nullopt));
    }
    readable_names().add(shown, path.native());
    return shown;
}

std::optional<ListedFile> file_url_target(const wxString& address)
{
    if (!address.Lower().StartsWith("file:")) return std::nullopt;
    // GLib decodes addresses as the file manager made them: percent escapes
    // to bytes, "localhost" as this computer.
    gchar* host = nullptr;
    const std::unique_ptr<gchar, decltype(&g_free)> name(g_filename_from_uri(address.utf8_str(), &host, nullptr),
                                                         g_free);
    const std::unique_ptr<gchar, decltype(&g_free)> host_owner(host, g_free);
    if (!name || (host != nullptr && std::string(host) != "localhost")) return std::nullopt;
    std::filesystem::path path(std::string(name.get()));
    return ListedFile{path_entry(path), path};
}

wxString brl_file_wildcard()
{
    // "*.*" would leave out names without a dot.
    return "BRL files (*.brl)|" + every_case_of("brl") + "|" + wxString::FromUTF8("所有檔案 (*.*)") + "|*";
}

namespace {

wxArrayString chosen_in(GtkWidget* chooser)
{
    // wxWidgets reads the chooser's names as UTF-8, and a name that is not
    // comes back empty: each is read here as the list shows it.
    wxArrayString paths;
    GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(chooser));
    for (GSList* item = names; item != nullptr; item = item->next) {
        paths.push_back(path_entry(std::filesystem::path(static_cast<const char*>(item->data))));
        g_free(item->data);
    }
    g_slist_free(names);
    return paths;
}

// wxWidgets would hand GTK the folder's name as UTF-8.
void open_chooser_in(GtkWidget* chooser, const wxString& folder)
{
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), to_path(folder).c_str());
}

}  // namespace

wxArrayString chosen_paths(const wxFileDialog& dialog)
{
    return chosen_in(dialog.GetHandle());
}

wxArrayString chosen_folders(const wxDirDialog& dialog)
{
    return chosen_in(dialog.GetHandle());
}

void open_in_folder(wxFileDialog& dialog, const wxString& folder)
{
    open_chooser_in(dialog.GetHandle(), folder);
}

void open_in_folder(wxDirDialog& dialog, const wxString& folder)
{
    open_chooser_in(dialog.GetHandle(), folder);
}

void match_brl_files_by_own_name(wxFileDialog& dialog)
{
    // The first filter is the BRL one; its patterns stay for files that
    // have no local name.
    GSList* filters = gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(dialog.GetHandle()));
    if (filters != nullptr) {
        gtk_file_filter_add_custom(GTK_FILE_FILTER(filters->data), GTK_FILE_FILTER_FILENAME, is_brl_file,
                                   nullptr, nullptr);
    }
    g_slist_free(filters);
}

void ignore_file_size_signal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

void name_after_label(wxTextCtrl& box, wxStaticText& label)
{
    // The label's relation and the box's name are what screen readers read.
    GtkWidget* text_view = box.GetConnectWidget();
    if (!GTK_IS_LABEL(label.GetHandle()) || !GTK_IS_TEXT_VIEW(text_view)) return;
    gtk_label_set_mnemonic_widget(GTK_LABEL(label.GetHandle()), text_view);
    atk_object_set_name(gtk_widget_get_accessible(text_view), label.GetLabel().utf8_str());
}

void announce_as_dialog(wxTopLevelWindow& window)
{
    if (GtkWidget* widget = window.GetHandle()) atk_object_set_role(gtk_widget_get_accessible(widget), ATK_ROLE_DIALOG);
}

void pass_close_requests_through_modal_boxes(wxTopLevelWindow& window)
{
    // The program has one window, so its handler is the only one. HACK:
    // wxYield() puts GTK's own handler back; nothing here yields, and
    // where something did, a close during a box would be dropped as before.
    gdk_event_handler_set(close_while_modal, &window, nullptr);
    window.Bind(wxEVT_DESTROY, [&window](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == &window) {
            gdk_event_handler_set([](GdkEvent* plain, gpointer) { gtk_main_do_event(plain); }, nullptr, nullptr);
        }
        event.Skip();
    });
}

}  // namespace velmora
